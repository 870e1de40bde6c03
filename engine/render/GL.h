#pragma once

// The one place the GL headers come in: only engine/render includes this file.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

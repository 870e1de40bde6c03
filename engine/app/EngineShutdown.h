#pragma once

namespace eng {

/// Ends the running scene and empties every process-wide cache of the engine: sprite frames,
/// textures, programs, the shared textures, fonts and the audio engine. GL objects are deleted only
/// when `glContextCurrent` says the context that made them is current; otherwise they are just
/// forgotten (their context is gone with them). Afterwards the engine starts from nothing again.
void releaseEngineResources(bool glContextCurrent);

} // namespace eng

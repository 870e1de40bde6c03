#pragma once

#include "config/ConfigDataTemplate.h"

#include <string>

/// Per-store identifiers and e-mail texts, built in code from the build settings under the store
/// prefix ("Google:THIS_APP_ID", ...).
class CommonTemplate : public ConfigDataTemplate<CommonTemplate> {
public:
    std::string Key;
    std::string Value;

    static void InitData();
};

#pragma once

#include "config/ConfigDataTemplate.h"

#include <string>

/// A localised text of the interface, from "configXml/MessageTemplate.xml" (or its Korean variant).
class MessageTemplate : public ConfigDataTemplateXml<MessageTemplate> {
public:
    std::string Key;
    std::string Text;

    static void InitData();
    /// The file holding the messages for a language name.
    static std::string fileForLanguage(const std::string& languageName);
};

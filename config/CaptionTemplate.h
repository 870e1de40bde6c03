#pragma once

#include "config/ConfigDataTemplate.h"

#include <string>

/// The words of one voiced line, from "configXml/CaptionTemplate.xml": keyed by the voice file
/// ("sound/Mira001.mp3"), with the speaker's name (empty for the narrator) and the colour the name
/// shows in ("RRGGBB").
class CaptionTemplate : public ConfigDataTemplateXml<CaptionTemplate> {
public:
    static constexpr const char* kFile = "configXml/CaptionTemplate.xml";

    std::string Key;
    std::string Speaker;
    std::string Color;
    std::string Text;

    static void InitData();
};

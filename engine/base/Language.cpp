/*
 * Turns locale text into an engine language value. currentSystemLanguage picks an environment
 * variable; languageFromLocale cuts its value to the leading letters and searches a fixed table.
 * Text with no entry yields English.
 */
#include "engine/base/Language.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace eng {

LanguageType languageFromLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // Stops at the first non-letter, so "pt_BR.UTF-8" gives "pt"; the unsigned char casts
        // matter because isalpha and tolower are undefined for most negative values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* code;
        LanguageType language;
    };
    static constexpr Entry kTable[] = {
        {"en", LanguageType::English},   {"zh", LanguageType::Chinese},    {"fr", LanguageType::French},
        {"it", LanguageType::Italian},   {"de", LanguageType::German},     {"es", LanguageType::Spanish},
        {"nl", LanguageType::Dutch},     {"ru", LanguageType::Russian},    {"ko", LanguageType::Korean},
        {"ja", LanguageType::Japanese},  {"hu", LanguageType::Hungarian},  {"pt", LanguageType::Portuguese},
        {"ar", LanguageType::Arabic},    {"nb", LanguageType::Norwegian},  {"no", LanguageType::Norwegian},
        {"pl", LanguageType::Polish},    {"tr", LanguageType::Turkish},    {"uk", LanguageType::Ukrainian},
        {"ro", LanguageType::Romanian},  {"bg", LanguageType::Bulgarian},
    };
    for (const Entry& e : kTable)
        if (code == e.code) return e.language;
    return LanguageType::English;
}

LanguageType currentSystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides alone: LC_ALL="C" gives English even when LANG is
        // "fr_FR".
        if (value && *value) return languageFromLocale(value);
    }
    return LanguageType::English;
}

} // namespace eng

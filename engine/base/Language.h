#pragma once

#include <string_view>

namespace eng {

/// The engine's language numbers (stored as integers in settings, so the values are fixed).
enum class LanguageType : int {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Dutch = 6,
    Russian = 7,
    Korean = 8,
    Japanese = 9,
    Hungarian = 10,
    Portuguese = 11,
    Arabic = 12,
    Norwegian = 13,
    Polish = 14,
    Turkish = 15,
    Ukrainian = 16,
    Romanian = 17,
    Bulgarian = 18,
};

/// The language of the desktop session, from LC_ALL, LC_MESSAGES or LANG ("fr_FR.UTF-8" → French);
/// English when unset or unknown.
[[nodiscard]] LanguageType currentSystemLanguage();
/// The same mapping for one locale text, for tests.
[[nodiscard]] LanguageType languageFromLocale(std::string_view locale);

} // namespace eng

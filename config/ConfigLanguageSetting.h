#pragma once

#include <string>

/// The current language, shared by every configuration table. Main thread only.
///
/// The number is the engine's language number (`eng::LanguageType`), persisted as the integer
/// setting "LanguageType"; when that is absent (−1) the desktop's own language is used.
class ConfigLanguageSetting {
public:
    /// The singleton, created (and the language read) on first use.
    static ConfigLanguageSetting* instance();
    /// Destroys the singleton; the next `instance()` reads the setting again.
    static void release();

    [[nodiscard]] int getCurLanguage() const { return m_language; }
    [[nodiscard]] const std::string& getCurLanguageName() const { return m_languageName; }
    /// Stores the number as "LanguageType", flushes the settings, and switches every table.
    void setCurLanguage(int language);
    [[nodiscard]] static std::string calcLanguageName(int language);

private:
    ConfigLanguageSetting() = default;
    void queryUsedLanguage();

    int m_language = 0;
    std::string m_languageName = "English";
    static ConfigLanguageSetting* s_instance;
};

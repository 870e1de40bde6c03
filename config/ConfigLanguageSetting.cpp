#include "config/ConfigLanguageSetting.h"

#include "engine/base/Language.h"
#include "engine/io/SettingsStore.h"

ConfigLanguageSetting* ConfigLanguageSetting::s_instance = nullptr;

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    if (!s_instance) {
        s_instance = new ConfigLanguageSetting();
        s_instance->queryUsedLanguage();
    }
    return s_instance;
}

void ConfigLanguageSetting::release() {
    delete s_instance;
    s_instance = nullptr;
}

void ConfigLanguageSetting::queryUsedLanguage() {
    int language = eng::SettingsStore::getInstance().getIntegerForKey("LanguageType", -1);
    if (language == -1) language = static_cast<int>(eng::currentSystemLanguage());
    m_language = language;
    m_languageName = calcLanguageName(language);
}

void ConfigLanguageSetting::setCurLanguage(int language) {
    auto& settings = eng::SettingsStore::getInstance();
    settings.setIntegerForKey("LanguageType", language);
    (void)settings.flush(); // a failed write is logged by the store; the language still changes now
    m_language = language;
    m_languageName = calcLanguageName(language);
}

std::string ConfigLanguageSetting::calcLanguageName(int language) {
    switch (language) {
    case 0:
        return "English";
    case 1:
        return "Chinese";
    case 2:
        return "French";
    case 3:
        return "Italian";
    case 4:
        return "German";
    case 5:
        return "Spanish";
    case 7:
        return "Russian";
    case 8:
        return "Korean";
    case 9:
        return "Japanese";
    case 10:
        return "Hungarian";
    case 11:
        return "Portuguese";
    case 12:
        return "Arabic";
    default:
        return "Default";
    }
}

/*
 * Fills the table of interface texts from the XML file chosen for the current language, one record
 * per row, whenever beginLoad() asks for a rebuild.
 */
#include "config/MessageTemplate.h"

std::string MessageTemplate::fileForLanguage(const std::string& languageName) {
    // A change from English to French therefore reads the same file again.
    return languageName == "Korean" ? "configXml/MessageTemplate_Korean.xml" : "configXml/MessageTemplate.xml";
}

void MessageTemplate::InitData() {
    if (!beginLoad()) return;
    loadXml(fileForLanguage(ConfigLanguageSetting::instance()->getCurLanguageName()),
            [](const XmlTableAttributes& row) {
                auto record = std::make_unique<MessageTemplate>();
                record->Key = row.convertToString("Key");
                record->Text = row.convertToString("Text");
                std::string key = record->Key;
                return std::make_pair(std::move(key), std::move(record));
            });
}

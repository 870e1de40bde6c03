#include "config/CaptionTemplate.h"

void CaptionTemplate::InitData() {
    if (!beginLoad()) return;
    loadXml(kFile, [](const XmlTableAttributes& row) {
        auto record = std::make_unique<CaptionTemplate>();
        record->Key = row.convertToString("Key");
        record->Speaker = row.convertToString("Speaker");
        record->Color = row.convertToString("Color");
        record->Text = row.convertToString("Text");
        std::string key = record->Key;
        return std::make_pair(std::move(key), std::move(record));
    });
}

#pragma once

#include <simdjson.h>

#include <memory>
#include <string>

/// A JSON file read and parsed for as long as this object lives: the text is read once, straight
/// into storage with the parser's padding, and parsed by a parser kept for the thread, so loading
/// a large layout again does not allocate (and fault in) the parser's buffers again. Documents
/// opened while another is alive on the same thread (a layout loading a nested layout) take a
/// parser of their own, so documents live on the stack (destroyed in the reverse order of their
/// making). Elements from `getRoot` stay valid until the document is destroyed.
class ZyJsonDocument final {
public:
    ZyJsonDocument();
    ~ZyJsonDocument();
    ZyJsonDocument(const ZyJsonDocument&) = delete;
    ZyJsonDocument& operator=(const ZyJsonDocument&) = delete;

    /// Reads `path` through the engine's file search and parses it. False when the file is
    /// missing or unreadable (`getError` empty) or not valid JSON (`getError` says why).
    [[nodiscard]] bool load(const std::string& path);
    [[nodiscard]] const simdjson::dom::element& getRoot() const { return m_root; }
    [[nodiscard]] const std::string& getError() const { return m_error; }

private:
    simdjson::dom::parser* m_parser = nullptr; // this thread's, at this document's depth
    std::string m_text;
    simdjson::dom::element m_root;
    std::string m_error;
};

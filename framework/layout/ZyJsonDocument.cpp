#include "framework/layout/ZyJsonDocument.h"

#include "engine/io/Files.h"

#include <vector>

namespace {

/// Parsers of this thread, one per level of documents open at once. Their buffers keep the size
/// of the largest document they parsed; documents larger than `kKeptCapacity` give it back.
struct ThreadParsers {
    std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
    size_t depth = 0;
};
thread_local ThreadParsers t_parsers;
constexpr size_t kKeptCapacity = 16 * 1024 * 1024;

} // namespace

ZyJsonDocument::ZyJsonDocument() {
    ThreadParsers& pool = t_parsers;
    if (pool.depth == pool.parsers.size()) pool.parsers.push_back(std::make_unique<simdjson::dom::parser>());
    m_parser = pool.parsers[pool.depth++].get();
}

ZyJsonDocument::~ZyJsonDocument() {
    ThreadParsers& pool = t_parsers;
    if (pool.depth > 0) --pool.depth;
    if (m_parser->capacity() > kKeptCapacity) {
        // One huge file must not keep its parser's buffers for the rest of the run.
        for (auto& parser : pool.parsers)
            if (parser.get() == m_parser) parser = std::make_unique<simdjson::dom::parser>();
    }
}

bool ZyJsonDocument::load(const std::string& path) {
    m_error.clear();
    std::optional<std::string> text =
        eng::Files::getInstance().getStringFromFile(path, simdjson::SIMDJSON_PADDING);
    if (!text) return false;
    m_text = std::move(*text);
    if (m_text.capacity() < m_text.size() + simdjson::SIMDJSON_PADDING)
        m_text.reserve(m_text.size() + simdjson::SIMDJSON_PADDING);
    const simdjson::padded_string_view view(m_text, m_text.capacity());
    if (auto error = m_parser->parse(view).get(m_root)) {
        m_error = simdjson::error_message(error);
        if (m_error.empty()) m_error = "not valid JSON";
        return false;
    }
    return true;
}

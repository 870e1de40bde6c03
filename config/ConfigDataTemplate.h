#pragma once

#include "config/ConfigLanguageSetting.h"
#include "config/XmlTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// A keyed table of records of type T, one per process, built by `T::InitData()` and rebuilt on
/// the first lookup after the current language changes. Main thread only.
///
/// `T::InitData()` is expected to start with `if (!beginLoad()) return;` and then `insert` rows;
/// the first row of a key wins.
template <typename T> class ConfigDataTemplate {
public:
    /// The record for `key` (building the table when needed), or null.
    static const T* Tem(const std::string& key) {
        T::InitData();
        auto it = records().find(key);
        return it == records().end() ? nullptr : it->second.get();
    }

    /// Every record whose key begins with `group` followed by ':', in key order. The list is shared
    /// and refilled by every call.
    static const std::vector<const T*>& Lis(std::string group) {
        T::InitData();
        if (group.empty() || group.back() != ':') group += ':';
        auto& list = sharedList();
        list.clear();
        for (auto it = records().lower_bound(group); it != records().end(); ++it) {
            if (it->first.compare(0, group.size(), group) != 0) break;
            list.push_back(it->second.get());
        }
        return list;
    }

    /// Whether the table holds `key`, without inserting anything.
    static bool has(const std::string& key) {
        T::InitData();
        return records().count(key) != 0;
    }

    static const std::map<std::string, std::unique_ptr<T>>& all() {
        T::InitData();
        return records();
    }

    /// Forgets every record; the next lookup builds the table again.
    static void reset() {
        records().clear();
        state().loaded = false;
    }

    [[nodiscard]] static bool isLoaded() { return state().loaded; }
    [[nodiscard]] static const std::string& loadedLanguage() { return state().languageName; }

protected:
    /// True when the table must be (re)built now: it then clears the records and remembers the
    /// current language.
    static bool beginLoad() {
        const std::string& language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (state().loaded && state().languageName == language) return false;
        records().clear();
        state().languageName = language;
        state().loaded = true;
        return true;
    }

    static void insert(const std::string& key, std::unique_ptr<T> record) { records().emplace(key, std::move(record)); }

private:
    struct State {
        bool loaded = false;
        std::string languageName;
    };
    static std::map<std::string, std::unique_ptr<T>>& records() {
        static std::map<std::string, std::unique_ptr<T>> s_records;
        return s_records;
    }
    static std::vector<const T*>& sharedList() {
        static std::vector<const T*> s_list;
        return s_list;
    }
    static State& state() {
        static State s_state;
        return s_state;
    }
};

/// The twin of `ConfigDataTemplate` for tables read from an XML table file.
template <typename T> class ConfigDataTemplateXml : public ConfigDataTemplate<T> {
protected:
    /// Reads `file` and inserts `makeRecord(row)` for every row, under the key `makeRecord` gives.
    static void loadXml(const std::string& file,
                        const std::function<std::pair<std::string, std::unique_ptr<T>>(const XmlTableAttributes&)>&
                            makeRecord) {
        XmlTable table;
        (void)table.parse(file); // a missing file leaves the table empty (logged by the reader)
        for (const auto& [key, row] : table.queryAttributes()) {
            auto [recordKey, record] = makeRecord(*row);
            if (record) ConfigDataTemplate<T>::insert(recordKey, std::move(record));
        }
    }
};

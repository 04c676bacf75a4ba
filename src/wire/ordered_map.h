#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace velorine {

// A map from text keys that keeps the keys in insertion order, as the service's JSON objects do.
// Replacing the value of a key keeps its position. Meant for a handful of keys (days of a week, call types).
template <typename V>
class OrderedMap
{
public:
    using Entry = std::pair<QString, V>;
    using const_iterator = typename QList<Entry>::const_iterator;

    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    bool contains(const QString& key) const { return find(key) != nullptr; }

    const V* find(const QString& key) const
    {
        for (const Entry& entry : m_entries)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }

    V value(const QString& key, const V& fallback = V{}) const
    {
        const V* found = find(key);
        return found ? *found : fallback;
    }

    void insert(const QString& key, V value)
    {
        for (Entry& entry : m_entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        m_entries.append(Entry(key, std::move(value)));
    }

    bool remove(const QString& key)
    {
        return m_entries.removeIf([&key](const Entry& entry) { return entry.first == key; }) > 0;
    }

    QStringList keys() const
    {
        QStringList result;
        result.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            result.append(entry.first);
        return result;
    }

    const_iterator begin() const { return m_entries.cbegin(); }
    const_iterator end() const { return m_entries.cend(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    QList<Entry> m_entries;
};

} // namespace velorine

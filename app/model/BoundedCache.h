#pragma once

#include <QCache>

#include <algorithm>
#include <optional>
#include <utility>

namespace zovaz {

// A process-wide cache with a bound: each entry has a cost (bytes for a
// picture, 1 for a small value) and the entries used longest ago go once the
// costs add up past the bound. A hit makes the entry the last used. An entry
// that costs more than the bound on its own is not kept.
template <class Key, class T>
class BoundedCache {
public:
    explicit BoundedCache(qsizetype maxCost) : cache_(std::max<qsizetype>(maxCost, 1)) {}

    // The entry for `key`, or null; a hit keeps the entry longest.
    const T* find(const Key& key) const { return cache_.object(key); }
    std::optional<T> value(const Key& key) const {
        if (const T* hit = find(key))
            return *hit;
        return std::nullopt;
    }
    bool contains(const Key& key) const { return cache_.contains(key); }

    // Keeps `value` at `cost` (at least 1), making room for it; false when it
    // costs more than the bound and was not kept.
    bool insert(const Key& key, T value, qsizetype cost = 1) {
        return cache_.insert(key, new T(std::move(value)), std::max<qsizetype>(cost, 1));
    }
    void remove(const Key& key) { cache_.remove(key); }
    void clear() { cache_.clear(); }

    qsizetype count() const { return cache_.count(); }
    qsizetype totalCost() const { return cache_.totalCost(); }
    qsizetype maxCost() const { return cache_.maxCost(); }
    // A new bound; what no longer fits goes at once, the least recently used first.
    void setMaxCost(qsizetype maxCost) { cache_.setMaxCost(std::max<qsizetype>(maxCost, 1)); }

private:
    QCache<Key, T> cache_;
};

} // namespace zovaz

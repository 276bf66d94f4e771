#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one query builder: names, order and formats stay as each screen writes them, and every
// value is percent-escaped on its own, so a value holding "&", "=", "#" or "+" cannot change
// what the request asks.
class QXQuery {
public:
    QXQuery& add(std::string name, std::string_view value);
    QXQuery& add(std::string name, const char* value) { return add(std::move(name), std::string_view(value)); }
    QXQuery& add(std::string name, long long value);
    QXQuery& add(std::string name, int value) { return add(std::move(name), static_cast<long long>(value)); }

    // "name=value&name=value", values escaped.
    std::string str() const;
    bool empty() const { return pairs_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

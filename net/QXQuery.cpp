/*
 * Collects name and value pairs in call order, numbers as decimal text, and leaves joining and
 * escaping to str().
 */
#include "net/QXQuery.h"

#include "platform/foundation/URLQuery.h"

QXQuery& QXQuery::add(std::string name, std::string_view value)
{
    pairs_.emplace_back(std::move(name), std::string(value));
    return *this;
}

QXQuery& QXQuery::add(std::string name, long long value)
{
    pairs_.emplace_back(std::move(name), std::to_string(value));
    return *this;
}

std::string QXQuery::str() const { return platform::buildQuery(pairs_); }

#pragma once

#include <QString>

// The desktop's "open": hands a document to the program registered for its type and returns
// without waiting for it.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool openDocument(const QString &path) = 0;
};

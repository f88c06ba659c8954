#pragma once

#include <QString>
#include <stdexcept>

namespace folianto {

// Misuse of a record table (a wrong declaration, a search on a disabled index).
// Carries only its German message.
class DBException : public std::runtime_error {
public:
    explicit DBException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};

}

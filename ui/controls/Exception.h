// The error type raised inside handlers; the application's event dispatch shows its message.
#pragma once

#include <QString>

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that cannot be read as the number asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/text/AnsiString.h"

#include <exception>
#include <string>

// The failures the platform raises. The program defines none of its own:
// the application shows any Exception that escapes a handler.
class Exception : public std::exception {
  public:
    explicit Exception(AnsiString message) : Message(std::move(message)) {}
    const char *what() const noexcept override { return Message.c_str(); }

    AnsiString Message;
};

// Raised to leave a handler quietly: the application drops it unreported.
class EAbort : public Exception {
  public:
    using Exception::Exception;
};

// Memory ran out: what the application reports for an allocation that
// failed anywhere below a handler, whoever made it.
class EOutOfMemory : public Exception {
  public:
    EOutOfMemory() : Exception("Out of memory") {}
};

class EInvalidOperation : public Exception {
  public:
    using Exception::Exception;
};

class EStreamError : public Exception {
  public:
    using Exception::Exception;
};

class EFOpenError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    static EFOpenError ForFile(const AnsiString &fileName);
};

class EFCreateError : public EStreamError {
  public:
    using EStreamError::EStreamError;
    static EFCreateError ForFile(const AnsiString &fileName);
};

class EWriteError : public EStreamError {
  public:
    EWriteError() : EStreamError("Stream write error") {}
};

// A stored form layout that cannot be read or does not fit its class. A
// fault at a line of a layout also keeps the line and what is wrong there
// apart, for a checker that reports them in its own shape.
class EReadError : public EStreamError {
  public:
    using EStreamError::EStreamError;

    int Line = 0; // 0: the fault is at no one line
    std::string Fault;
};

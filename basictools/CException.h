#pragma once

#include <exception>
#include <string>

namespace Vellmar {

// The one exception type of our code. The text is built once:
// message + "(" + source path + ":" + line + ")".
class CException : public std::exception
{
public:
    CException(const std::string& message, const char* sourcePath, int line);
    ~CException() override = default;

    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

} // namespace Vellmar

// Throws a CException that names the throwing source file and line.
#define THROW_CEXCEPTION(message) throw ::Vellmar::CException((message), __FILE__, __LINE__)

// Throws a CException that names a stated source and line, for errors whose
// text names its place by a fixed source name.
#define THROW_CEXCEPTION_AT(message, source, line) throw ::Vellmar::CException((message), (source), (line))

#pragma once

#include <exception>
#include <string>

namespace svgbase {

class Exc : public std::exception {
public:
    explicit Exc(std::string message) : m_message(std::move(message)) {}

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

}  // namespace svgbase

namespace svgmodel {

// A value so malformed that the whole document is refused.
class Exc : public svgbase::Exc {
public:
    using svgbase::Exc::Exc;
};

}  // namespace svgmodel

#pragma once

#include <type_traits>
#include <utility>

// Puts a variable back to the value it had, however the scope is left.
template <class T>
class ScopedValue {
public:
    explicit ScopedValue(T& variable) : m_variable(variable), m_earlier(variable) {}
    ScopedValue(T& variable, std::type_identity_t<T> value)
        : m_variable(variable), m_earlier(std::exchange(variable, std::move(value))) {}
    ScopedValue(const ScopedValue&) = delete;
    ~ScopedValue() { m_variable = std::move(m_earlier); }

private:
    T& m_variable;
    T m_earlier;
};

// Runs a function, however the scope is left.
template <class Function>
class OnExit {
public:
    explicit OnExit(Function function) : m_function(std::move(function)) {}
    OnExit(const OnExit&) = delete;
    ~OnExit() { m_function(); }

private:
    Function m_function;
};

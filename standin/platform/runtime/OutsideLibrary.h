#pragma once

#include <atomic>

namespace platform {

// An outside library that few commands need, with the libraries that it needs in turn. It is opened on the
// first call into it, so that every other command starts without mapping and relocating it. A library that
// cannot be opened, or lacks a function, stops the program at that call as the loader would have at its
// start: the reason on the standard error, and the status 127, through std::quick_exit.
class OutsideLibrary {
public:
    explicit constexpr OutsideLibrary(const char* soname) : m_soname(soname) {}

    // The address of an exported function or variable; never null.
    void* Find(const char* name) const;

private:
    void* Handle() const;

    const char* m_soname;
    mutable std::atomic<void*> m_handle{nullptr};
};

// One function of an outside library, called as the function itself. It is declared by the type of the
// function's declaration, which takes no address and so adds no link: see OUTSIDE_FUNCTION.
template <class Signature>
class LazyFunction;

template <class R, class... Arguments>
class LazyFunction<R(Arguments...)> {
public:
    constexpr LazyFunction(const OutsideLibrary& library, const char* name)
        : m_library(library), m_name(name) {}

    R operator()(Arguments... arguments) const { return Function()(arguments...); }

private:
    using Pointer = R (*)(Arguments...);

    Pointer Function() const {
        auto function = m_function.load(std::memory_order_acquire);
        if (!function) {
            function = reinterpret_cast<Pointer>(m_library.Find(m_name));
            m_function.store(function, std::memory_order_release);
        }
        return function;
    }

    const OutsideLibrary& m_library;
    const char* m_name;
    mutable std::atomic<Pointer> m_function{nullptr};
};

// A C function of variable arguments, such as an option setter.
template <class R, class... Arguments>
class LazyFunction<R(Arguments..., ...)> {
public:
    constexpr LazyFunction(const OutsideLibrary& library, const char* name)
        : m_library(library), m_name(name) {}

    template <class... More>
    R operator()(Arguments... arguments, More... more) const {
        auto function = m_function.load(std::memory_order_acquire);
        if (!function) {
            function = reinterpret_cast<Pointer>(m_library.Find(m_name));
            m_function.store(function, std::memory_order_release);
        }
        return function(arguments..., more...);
    }

private:
    using Pointer = R (*)(Arguments..., ...);

    const OutsideLibrary& m_library;
    const char* m_name;
    mutable std::atomic<Pointer> m_function{nullptr};
};

// Frees through a lazy function, as the deleter of a `std::unique_ptr`.
template <const auto& Free>
struct FreedBy {
    void operator()(auto* object) const { Free(object); }
};

}  // namespace platform

// Declares, in a namespace of the wrapper, the function `name` of `library` under its own name, so that the
// wrapper's calls read as calls into the library.
#define OUTSIDE_FUNCTION(library, name)                     \
    const ::platform::LazyFunction<decltype(::name)> name { \
        library, #name                                      \
    }

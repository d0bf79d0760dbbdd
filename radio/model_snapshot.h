// A copy of every variable of the model, built from the one list in radio/model.h: the reset puts
// the start values back with it, and tests use it to show that an operation changed nothing (or
// exactly what it should).
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>

#include "radio/model.h"

namespace model_snapshot_detail {
template <typename T> void copy(T& to, const T& from) { to = from; }
template <typename T, std::size_t N> void copy(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), to);
}
template <typename T> bool same(const T& a, const T& b) { return a == b; }
template <typename T, std::size_t N> bool same(const T (&a)[N], const T (&b)[N])
{
    return std::equal(std::begin(a), std::end(a), b);
}
}  // namespace model_snapshot_detail

struct ModelSnapshot {
// The name is a declarator here: parentheses would make it an expression.
#define KT58_MEMBER(name) std::remove_cv_t<decltype(::name)> name;   // NOLINT(bugprone-macro-parentheses)
    KT58_MODEL_VARIABLES(KT58_MEMBER)
#undef KT58_MEMBER
};

inline ModelSnapshot capture_model()
{
    ModelSnapshot s;
#define KT58_CAPTURE(name) model_snapshot_detail::copy(s.name, ::name);
    KT58_MODEL_VARIABLES(KT58_CAPTURE)
#undef KT58_CAPTURE
    return s;
}

inline void restore_model(const ModelSnapshot& s)
{
#define KT58_RESTORE(name) model_snapshot_detail::copy(::name, s.name);
    KT58_MODEL_VARIABLES(KT58_RESTORE)
#undef KT58_RESTORE
}

// Names of the variables that differ, empty when the two are alike.
inline std::string model_differences(const ModelSnapshot& a, const ModelSnapshot& b)
{
    std::string names;
#define KT58_COMPARE(name) \
    if (!model_snapshot_detail::same(a.name, b.name)) names += #name " ";
    KT58_MODEL_VARIABLES(KT58_COMPARE)
#undef KT58_COMPARE
    return names;
}

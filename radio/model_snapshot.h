// A copy of every variable of the model, made from the one list in radio/model.h: tests use it to
// show that an operation changed nothing (or exactly what it should), and code that merges two
// images variable by variable walks it with for_each_model_variable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "radio/model.h"

// Copy and comparison of one variable of the model, arrays element by element.
template <typename T> void copy_model_variable(T& to, const T& from) { to = from; }
template <typename T, std::size_t N> void copy_model_variable(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), to);
}
template <typename T> bool same_model_variable(const T& a, const T& b) { return a == b; }
template <typename T, std::size_t N> bool same_model_variable(const T (&a)[N], const T (&b)[N])
{
    return std::equal(std::begin(a), std::end(a), b);
}

struct ModelSnapshot {
#define KT58_MODEL_MEMBER(part, type, name, bound, ...) type name bound;   // NOLINT(bugprone-macro-parentheses)
    KT58_MODEL_VARIABLES(KT58_MODEL_MEMBER)
#undef KT58_MODEL_MEMBER
};

// Calls f(name, part, variable, its copy in the snapshot) for every variable of the model.
template <typename Snapshot, typename F> void for_each_model_variable(Snapshot& snapshot, F&& f)
{
#define KT58_MODEL_VISIT_BOTH(part, type, name, bound, ...) f(#name, ModelPart::part, ::name, snapshot.name);
    KT58_MODEL_VARIABLES(KT58_MODEL_VISIT_BOTH)
#undef KT58_MODEL_VISIT_BOTH
}

inline ModelSnapshot capture_model()
{
    ModelSnapshot s;
    for_each_model_variable(s, [](const char*, ModelPart, const auto& var, auto& copy) { copy_model_variable(copy, var); });
    return s;
}

inline void restore_model(const ModelSnapshot& s)
{
    for_each_model_variable(s, [](const char*, ModelPart, auto& var, const auto& copy) { copy_model_variable(var, copy); });
}

// Names of the variables that differ, each followed by a space; empty when the two are alike.
inline std::string model_differences(const ModelSnapshot& a, const ModelSnapshot& b)
{
    std::string names;
#define KT58_MODEL_COMPARE(part, type, name, bound, ...) \
    if (!same_model_variable(a.name, b.name)) names += #name " ";
    KT58_MODEL_VARIABLES(KT58_MODEL_COMPARE)
#undef KT58_MODEL_COMPARE
    return names;
}

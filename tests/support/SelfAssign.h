// SelfAssign.h
// Assigns an object to itself, as the tests of copy assignment do: through a second name, since
// clang warns at a plain `x = x`.
#pragma once

template <class T>
void SelfAssign(T& object) {
    const T& same = object;
    object = same;
}

#pragma once

#include <QObject>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

// Tests reach a window's controls by their object names (the names the language files key on),
// never through the window's members, so renaming a member changes no test.

// The control of that name and type inside `window`, or null.
template <class T> T *findControl(const QObject *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// The control of that name and type inside `window`. A missing control fails the test at once:
// the test cannot go on without it.
template <class T> T *control(const QObject *window, const char *name)
{
    T *found = findControl<T>(window, name);
    if (!found) {
        ADD_FAILURE() << "no control named " << name << " in "
                      << (window ? window->objectName().toStdString() : std::string("(none)"));
        std::fflush(stdout);
        std::abort();
    }
    return found;
}

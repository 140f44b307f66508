#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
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

// The elements of a control array (controls that share one name), in the order they were made.
template <class T> QList<T *> controls(const QObject *window, const char *name)
{
    return window ? window->findChildren<T *>(QString::fromLatin1(name)) : QList<T *>();
}

// Element `index` of the control array of that name and type inside `window`: the elements
// share their name and carry their index in the property "controlIndex". A missing element
// fails the test at once.
template <class T> T *control(const QObject *window, const char *name, int index)
{
    if (window)
        for (T *found : window->findChildren<T *>(QString::fromLatin1(name)))
            if (found->property("controlIndex").toInt() == index &&
                found->property("controlIndex").isValid())
                return found;
    ADD_FAILURE() << "no control named " << name << "(" << index << ") in "
                  << (window ? window->objectName().toStdString() : std::string("(none)"));
    std::fflush(stdout);
    std::abort();
}

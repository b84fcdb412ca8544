#pragma once
// Finds a window's part by its object name, as widget tests reach the program's screens. A missing
// part stops the test program at once with the name it looked for: every later step would fail on
// a null pointer anyway.

#include <QObject>
#include <QString>

namespace testutil {

template <class T> T *namedChild(const QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no %s named \"%s\"", T::staticMetaObject.className(), name);
    return child;
}

} // namespace testutil

#pragma once
// Runs a checking helper (one that uses QCOMPARE/QVERIFY) and ends the calling test when it failed.
#include <QTest>

#define CHECKED(call)                                                                                        \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

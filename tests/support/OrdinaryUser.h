#pragma once

#include <QString>

// Test rows about what an ordinary user may not do (read a file, write a folder) mean nothing to
// root, who may do all of it. Run as root, such a row runs again in a child process of this test
// program as the user nobody, and passes or fails with it.
namespace OrdinaryUser {

bool IsRoot();

// Runs the current test function's current data row as nobody in a copy of this test program.
// True when it passed; output gets what the child printed.
bool RunCurrentTest(QString* output);

} // namespace OrdinaryUser

// At the top of a test function (after its QFETCHes): as root, the row runs as nobody and the
// function returns with the child's result.
#define PYX_RUN_AS_ORDINARY_USER()                                                                 \
    do {                                                                                           \
        if (OrdinaryUser::IsRoot()) {                                                              \
            QString childOutput;                                                                   \
            QVERIFY2(OrdinaryUser::RunCurrentTest(&childOutput), qPrintable(childOutput));         \
            return;                                                                                \
        }                                                                                          \
    } while (false)

#pragma once

// The screens the offscreen platform shows a test program. Every program gets one office
// screen with room for each window at its design size, unless it asks for the clerk's.

#include <QApplication>
#include <QSize>
#include <QTest>

// A clerk's screen: 1366×768, of which the task bar takes the bottom 40 pixels. The offscreen
// platform knows no task bar, so its one screen is the free part.
inline constexpr QSize kClerkScreen(1366, 728);

// Sets the offscreen platform's screens to one of `size`; before the application is made.
void useOffscreenScreen(const QSize &size);
// The same for screens side by side, each of `size`, the first at the left.
void useOffscreenScreens(const QSize &size, int count);

// The main of a test program whose windows open on the clerk's screen.
#define ARSIV_TEST_MAIN_ON_CLERK_SCREEN(TestObject)                                              \
    int main(int argc, char *argv[])                                                             \
    {                                                                                            \
        useOffscreenScreen(kClerkScreen);                                                        \
        QApplication app(argc, argv);                                                            \
        TestObject test;                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                               \
        return QTest::qExec(&test, argc, argv);                                                  \
    }

// Runs every dialog test class in one executable.
#include "dialog_test_support.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    for (const auto& create : hushwrite::test::TestClasses()) {
        const std::unique_ptr<QObject> tests = create();
        failed += QTest::qExec(tests.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

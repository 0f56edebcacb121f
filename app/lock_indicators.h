// The kana, caps and num lock indicators of the status bar, lit from the
// keyboard's state where the platform reports it (X11) and blank otherwise.
#pragma once

#include <QObject>

class QLabel;
class QStatusBar;

namespace hushwrite {

class LockIndicators : public QObject {
    Q_OBJECT
public:
    explicit LockIndicators(QStatusBar* bar);

    // Reads the key state and shows or blanks each indicator.
    void Refresh();

private:
    QLabel* m_kana;
    QLabel* m_caps;
    QLabel* m_num;
};

}  // namespace hushwrite

#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

// The progress box of a run over several items that the clerk may stop. Cancel asks the run to
// stop after the item at hand: a file is never left half done. The box stays up, window-modal,
// until the run ends, so that nothing in its window is pressed meanwhile.
class RunProgress
{
public:
    RunProgress(QWidget *parent, const QString &objectName, const QString &title, int total);
    ~RunProgress();
    RunProgress(const RunProgress &) = delete;
    RunProgress &operator=(const RunProgress &) = delete;

    // Shows that item `done` (from 0) is next and lets the window paint and the cancel arrive.
    void step(int done, const QString &label);
    // Lets a cancel pressed during the item arrive.
    void settle();
    bool stopAsked() const { return m_stopAsked; }
    // Takes the box away: the run's own closing message comes after it.
    void close();

private:
    QPointer<QProgressDialog> m_dialog;
    bool m_stopAsked = false;
};

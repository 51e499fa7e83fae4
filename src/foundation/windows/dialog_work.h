#pragma once
// Work that a dialog's handler runs while events go through for its Stop button
// (an export that reads and writes files): while it runs, the dialog's close
// (Escape, the close box) is Stop, and the dialog closes once the work has
// ended and its handler has said how, never over work still running. A dialog
// that runs such work holds a TDialogWork for the handler's length and asks
// DeferClose first in its done(). The export, print and handheld windows use it;
// dialogs that stop their work and close at once themselves (reading files, a
// receiver's transfer) do not.
class QDialog;

class TDialogWork {
public:
    explicit TDialogWork(QDialog& dialog);
    ~TDialogWork();
    TDialogWork(const TDialogWork&) = delete;
    TDialogWork& operator=(const TDialogWork&) = delete;

    // For the dialog's done(): true while work runs on dialog, which then is not
    // closed now: the work is asked to stop (CloseAsked) and the dialog is
    // rejected once the outermost TDialogWork has ended.
    static bool DeferClose(QDialog& dialog);
    // A close was asked while the work runs: the work's progress takes it for Stop.
    static bool CloseAsked(const QDialog& dialog);
    // Whether a handler works on dialog now (between its gauges too).
    static bool Running(const QDialog& dialog);

private:
    QDialog& dialog_;
};

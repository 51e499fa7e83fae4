#pragma once
// Work that a dialog's handler runs while events go through for its Stop button
// (an export that reads and writes files): while it runs, the dialog's close
// (Escape, the close box) is Stop, and the dialog closes once the work has
// ended and its handler has said how, never over work still running. Every
// dialog's gauge holds one while it shows (TDialogProgress), and a handler whose
// work runs between gauges holds one for its length; TDialogBase::done asks
// DeferClose, so every dialog takes the rule without asking (one that cleans up
// in its own done() asks first). A dialog that stops its work and closes at once
// itself (reading trip or GPS files, a receiver's transfer) never passes such a
// close on to its base, and keeps doing so.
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

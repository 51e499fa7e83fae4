/*
 * Puts a gauge and a Stop button in a row, both hidden, and returns them through the reference
 * parameters.
 */
#include "foundation/windows/late_progress.h"

#include "foundation/windows/dialog_base.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QPushButton>

void AddLateProgress(QWidget& dialog, QBoxLayout& row, QProgressBar*& gauge, QPushButton*& stop) {
    gauge = new QProgressBar(&dialog);
    NameComponent(gauge, "cgProgress", -1);
    gauge->hide();
    row.addWidget(gauge);
    stop = new QPushButton(QStringLiteral("&Stop"), &dialog);
    NameComponent(stop, "btStop", -1);
    // In a QDialog, Enter could otherwise press Stop.
    stop->setAutoDefault(false);
    stop->hide();
    row.addWidget(stop);
}

#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// The centred row of the small dialogs: a bold default "OK" that accepts and
// a "Storno" that rejects.
QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);

#pragma once

#include "util/DateTime.h"

#include <QDate>
#include <QString>

#include <string>

// Text inside the core is UTF-8, as is std::string from QString in Qt 6.
inline QString ToQ(const std::string &text) {
  return QString::fromStdString(text);
}
inline std::string FromQ(const QString &text) {
  return text.toStdString();
}

// TDateTime counts days from 30 December 1899.
inline QDate DateTimeEpoch() {
  return QDate(1899, 12, 30);
}
inline TDateTime QDateToDateTime(const QDate &date) {
  return static_cast<TDateTime>(DateTimeEpoch().daysTo(date));
}
inline QDate DateTimeToQDate(TDateTime value) {
  return DateTimeEpoch().addDays(static_cast<qint64>(DateOf(value)));
}

#pragma once

#include <QStringList>

class TDataSet;

// Every row's value of one field of an open data set, as text, in row order.
QStringList ColumnTexts(const TDataSet& query, const QString& field);

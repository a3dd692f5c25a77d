#pragma once
// Layout builders beyond the four declared with the data module: the channel layout with or without
// the decimals limit, and the tables of an opened measured-data file.
// Each builder clears the dictionary and refills it.

#include "data/TableDef.h"
#include <QVector>

// Channel layout. limitDecimals caps "POCET DES. MIST" at 4 (Kanaly, KanalyP); kanalys stores any
// value. BuildKanalyDictionary(def) is the limited form.
void BuildKanalyDictionary(TableDef &def, bool limitDecimals);

// DATA: INDEX, DATUM, CAS, VYPADEK, then "CHANN<n>" (Double) for each analog channel number in the
// order given (ascending channel numbers). Default index "DateTime" (unique).
void BuildDataDictionary(TableDef &def, const QVector<int> &analogChannelNumbers);

// DataBin: INDEX, DATUM, CAS, VYPADEK, TYP, then "CHANN<n>" (Boolean) for each on/off channel number
// in the order given. Index "DateTime" allows duplicates; rows are read in record order.
void BuildDataBinDictionary(TableDef &def, const QVector<int> &binaryChannelNumbers);

// Vypadky and VypadkyBin: outage start and end as date and time pairs. Default index "DateTime".
void BuildVypadkyDictionary(TableDef &def);

// Table layouts of the embedded database.

#include "data/Schema.h"
#include "data/DataUnit.h"

namespace {

// Display digits of the integer types.
int defaultDigits(FieldType type)
{
    // Each width is the digit count of the type's largest value (2147483647 has ten digits, 32767
    // five, 255 three). Other types get 0.
    switch (type) {
    case FieldType::Int32: return 10;
    case FieldType::Int16: return 5;
    case FieldType::Byte: return 3;
    default: return 0;
    }
}

// Every field goes through here, so each gets its type's default display width. The new field's
// reference is returned so a caller can set a display format or limits on it straight away.
FieldDef &add(TableDef &def, const QString &name, FieldType type, int size = 0,
              const QString &description = QString())
{
    FieldDef &f = def.addField(name, type, size);
    f.description = description;
    f.displayWidth = defaultDigits(type);
    return f;
}

// minValue and maxValue narrow the type's own limits when Table checks a stored value. WAIT, a
// Byte, accepts 30 to 210 instead of 0 to 255.
FieldDef &addLimited(TableDef &def, const QString &name, FieldType type, double minValue, double maxValue)
{
    FieldDef &f = add(def, name, type);
    f.minValue = minValue;
    f.maxValue = maxValue;
    return f;
}

// chann(3) is "CHANN3".
QString chann(int n) { return QStringLiteral("CHANN") + QString::number(n); }

// INDEX, DATUM, CAS, VYPADEK: the head of DATA and DataBin.
void addRecordHead(TableDef &def)
{
    add(def, QStringLiteral("INDEX"), FieldType::AutoInc, 0, QStringLiteral("Index"));
    add(def, QStringLiteral("DATUM"), FieldType::DateTime, 0, QStringLiteral("Datum"));
    add(def, QStringLiteral("CAS"), FieldType::DateTime, 0, QStringLiteral("Cas"));
    add(def, QStringLiteral("VYPADEK"), FieldType::Boolean, 0, QStringLiteral("Vypadek"));
}

} // namespace

void BuildUstrednyDictionary(TableDef &def)
{
    def.clear();
    // Through FormatNumberPattern the "00000000" format pads to eight digits: 1234 shows as
    // 00001234.
    add(def, QStringLiteral("VYROBNICISLO"), FieldType::Int32, 0, QStringLiteral("Vyrobni Cislo"))
        .displayFormat = QStringLiteral("00000000");
    add(def, QStringLiteral("ADRESA"), FieldType::Int16, 0, QStringLiteral("Adresa"));
    add(def, QStringLiteral("JMENO"), FieldType::String, 8, QStringLiteral("Jmeno"));
    add(def, QStringLiteral("RS232"), FieldType::Boolean, 0, QStringLiteral("RS232"));
    add(def, QStringLiteral("RS485"), FieldType::Boolean, 0, QStringLiteral("RS485"));
    add(def, QStringLiteral("MODEM"), FieldType::Boolean, 0, QStringLiteral("Modem"));
    add(def, QStringLiteral("COM"), FieldType::Int16, 0, QStringLiteral("COM"));
    add(def, QStringLiteral("TELEFON"), FieldType::String, 30, QStringLiteral("Telefon"));
    add(def, QStringLiteral("AKTIVNI"), FieldType::Boolean, 0, QStringLiteral("Aktivni"));
    add(def, QStringLiteral("AUTODOWNLOAD"), FieldType::Boolean, 0, QStringLiteral("AutoDownload"));
    add(def, QStringLiteral("REDIALS"), FieldType::Int16, 0, QStringLiteral("Redials"));
    add(def, QStringLiteral("FAILS"), FieldType::Int16, 0, QStringLiteral("Fails"));
    add(def, QStringLiteral("BAUD"), FieldType::Int32, 0, QStringLiteral("Baud"));
    add(def, QStringLiteral("COMMTYPE"), FieldType::String, 8);
    add(def, QStringLiteral("COMMPARAMS"), FieldType::String, 24);
    add(def, QStringLiteral("KXPLUS"), FieldType::Boolean, 0, QStringLiteral("KXPlus"));

    // A four-field index: a key looked up or ranged on it takes up to four values, in this order.
    def.addIndex(QStringLiteral("INDEX"),
                 {QStringLiteral("VYROBNICISLO"), QStringLiteral("MODEM"), QStringLiteral("RS232"),
                  QStringLiteral("RS485")});
    def.addIndex(QStringLiteral("AdrIndex"), {QStringLiteral("ADRESA")});
}

void BuildUzivateleDictionary(TableDef &def)
{
    def.clear();
    // The description of each field is its own name. Both texts hold up to 80 characters.
    for (const char *name : {"User", "Password"})
        add(def, QLatin1String(name), FieldType::String, 80, QLatin1String(name));
    // Five Boolean fields, again described by their own names.
    for (const char *name : {"Parametry", "Mazani", "Cteni", "Spusteni", "Admin"})
        add(def, QLatin1String(name), FieldType::Boolean, 0, QLatin1String(name));
}

void BuildKanalyDictionary(TableDef &def)
{
    // The one-argument form always caps the decimals.
    BuildKanalyDictionary(def, true);
}

void BuildKanalyDictionary(TableDef &def, bool limitDecimals)
{
    def.clear();
    add(def, QStringLiteral("INDEX"), FieldType::AutoInc);
    add(def, QStringLiteral("CISLO"), FieldType::Int16);
    // Names containing spaces work because Table quotes every field name in its SQL.
    add(def, QStringLiteral("POPIS KANALU"), FieldType::String, 16);
    add(def, QStringLiteral("JEDNOTKA"), FieldType::String, 6);
    add(def, QStringLiteral("ROZSAH OD"), FieldType::Double);
    add(def, QStringLiteral("ROZSAH DO"), FieldType::Double);
    add(def, QStringLiteral("VELICINA"), FieldType::String, 6);
    FieldDef &decimals = add(def, QStringLiteral("POCET DES. MIST"), FieldType::Int16);
    // With the cap, storing 5 through Table fails the range check, since the Int16 limits narrow
    // to -32768..4. Without it, any Int16 value is accepted.
    if (limitDecimals)
        decimals.maxValue = 4;
    add(def, QStringLiteral("MERI SE"), FieldType::Boolean);
    add(def, QStringLiteral("EXPONENT"), FieldType::Int16);
    add(def, QStringLiteral("DESTEC"), FieldType::Int16);
    add(def, QStringLiteral("MERENA1"), FieldType::Double);
    add(def, QStringLiteral("POZADOVANA1"), FieldType::Double);
    add(def, QStringLiteral("MERENA2"), FieldType::Double);
    add(def, QStringLiteral("POZADOVANA2"), FieldType::Double);
    // Each alarm adds five fields and sixteen relay flags: RI1..RI16 for the first alarm,
    // RII1..RII16 for the second. That makes 42 fields for the two alarms.
    for (int alarm = 1; alarm <= 2; ++alarm) {
        const QString n = QString::number(alarm);
        add(def, QStringLiteral("ALARM ") + n, FieldType::Double);
        add(def, QStringLiteral("HYSTEREZE ") + n, FieldType::Double);
        add(def, QStringLiteral("SMER ") + n, FieldType::Boolean);
        add(def, QStringLiteral("AKTIVNI ") + n, FieldType::Boolean);
        add(def, QStringLiteral("AKUSTIKA ") + n, FieldType::Boolean);
        const QString relayPrefix = alarm == 1 ? QStringLiteral("RI") : QStringLiteral("RII");
        for (int relay = 1; relay <= 16; ++relay)
            add(def, relayPrefix + QString::number(relay), FieldType::Boolean);
    }
    add(def, QStringLiteral("GRAF"), FieldType::Boolean);
    add(def, QStringLiteral("OSA2"), FieldType::Boolean);
    add(def, QStringLiteral("BARVA"), FieldType::Int32);
    add(def, QStringLiteral("USTREDNA"), FieldType::Int32);
    add(def, QStringLiteral("OSAZEN"), FieldType::Boolean);
    add(def, QStringLiteral("DELAYa1"), FieldType::Int32);
    add(def, QStringLiteral("DELAYa2"), FieldType::Int32);
    add(def, QStringLiteral("TYP_ADC"), FieldType::Int16);
    add(def, QStringLiteral("TYP_ADCMOD"), FieldType::Int16);
    add(def, QStringLiteral("TYP_MODULU"), FieldType::Int16);
    add(def, QStringLiteral("BINARNI"), FieldType::Boolean);
    add(def, QStringLiteral("BIN_SEPNUT"), FieldType::String, 16);
    add(def, QStringLiteral("BIN_ROZEPNUT"), FieldType::String, 16);
    add(def, QStringLiteral("DIFERENCE"), FieldType::Boolean);
    add(def, QStringLiteral("FILTR"), FieldType::Boolean);
    add(def, QStringLiteral("TISK"), FieldType::Boolean);
    // Byte limits of 0..255 narrowed to 1..16 for ADR485 and 0..7 for MUXKAN.
    addLimited(def, QStringLiteral("ADR485"), FieldType::Byte, 1, 16);
    add(def, QStringLiteral("MUX"), FieldType::Boolean);
    addLimited(def, QStringLiteral("MUXKAN"), FieldType::Byte, 0, 7);
    addLimited(def, QStringLiteral("WAIT"), FieldType::Byte, 30, 210);

    // FF$PRIMARY orders by INDEX alone.
    def.addIndex(QStringLiteral("FF$PRIMARY"), {QStringLiteral("INDEX")});
    // Built with false as the third argument, like DataBin's DateTime index, which is documented
    // as allowing duplicates. Rows may therefore share a USTREDNA value.
    def.addIndex(QStringLiteral("iUstredna"), {QStringLiteral("USTREDNA")}, false);
}

void BuildZaznParDictionary(TableDef &def)
{
    def.clear();
    FieldDef &serial = add(def, QStringLiteral("VYROBNI_CISLO"), FieldType::Int32);
    // Replaces the Int32 default width of 10 set by add, to match the eight-digit format.
    serial.displayWidth = 8;
    serial.displayFormat = QStringLiteral("00000000");
    add(def, QStringLiteral("JMENO_JEDNOTKY"), FieldType::String, 8);
    add(def, QStringLiteral("KAPACITA_PAMETI"), FieldType::Int16);
    add(def, QStringLiteral("ZAPLNENI_PAMETI"), FieldType::Int16);
    add(def, QStringLiteral("CYKLICKY"), FieldType::Boolean);
    // Through QtDateTimePattern, mm after hh reads as minutes, so this shows as HH':'mm':'ss.
    add(def, QStringLiteral("PERIODA"), FieldType::DateTime).displayFormat = QStringLiteral("hh:mm:ss");
    add(def, QStringLiteral("CAS"), FieldType::DateTime);
    // Sixteen Boolean fields, "KANAL 1" to "KANAL 16".
    for (int channel = 1; channel <= 16; ++channel)
        add(def, QStringLiteral("KANAL ") + QString::number(channel), FieldType::Boolean);
    add(def, QStringLiteral("KOM_RYCHLOST"), FieldType::Int32);
    add(def, QStringLiteral("KOM_PORT"), FieldType::Int16);
    add(def, QStringLiteral("TYP_JEDNOTKY"), FieldType::Int16);
    add(def, QStringLiteral("NACTENO"), FieldType::Boolean);
    add(def, QStringLiteral("AKUST_MER"), FieldType::Boolean);
    add(def, QStringLiteral("AKUST_FULL"), FieldType::Boolean);
    add(def, QStringLiteral("AKUST_INT"), FieldType::Boolean);
    add(def, QStringLiteral("AKUST_EXT"), FieldType::Boolean);
    add(def, QStringLiteral("JMENO_SOUBORU"), FieldType::String, 255);
    add(def, QStringLiteral("ADRESA_RS485"), FieldType::Int16);
    add(def, QStringLiteral("CTS_MODE"), FieldType::Int16);
    add(def, QStringLiteral("MOD485BAUD"), FieldType::Int32);

    def.addIndex(QStringLiteral("iVyrobniCislo"), {QStringLiteral("VYROBNI_CISLO")});
}

void BuildDataDictionary(TableDef &def, const QVector<int> &analogChannelNumbers)
{
    def.clear();
    addRecordHead(def);
    // One Double column per analog channel, in the caller's order. A channel not in the list has
    // no column, so the CHANN numbers may skip.
    for (int n : analogChannelNumbers)
        add(def, chann(n), FieldType::Double, 0, QStringLiteral("Channel"));

    def.addIndex(QStringLiteral("DateTime"), {QStringLiteral("DATUM"), QStringLiteral("CAS")});
    // As the default index, DATUM and CAS order the rows when Table opens DATA without a chosen
    // index, with the row id breaking ties.
    def.defaultIndex = QStringLiteral("DateTime");
}

void BuildDataBinDictionary(TableDef &def, const QVector<int> &binaryChannelNumbers)
{
    def.clear();
    addRecordHead(def);
    // TYP stands between the record head and the channel columns, so channel columns start one
    // position later than in DATA.
    add(def, QStringLiteral("TYP"), FieldType::Int16, 0, QStringLiteral("Typ"));
    for (int n : binaryChannelNumbers)
        add(def, chann(n), FieldType::Boolean, 0, chann(n));

    // This builder sets no default index. The DateTime index is built with false, unlike DATA's.
    def.addIndex(QStringLiteral("DateTime"), {QStringLiteral("DATUM"), QStringLiteral("CAS")}, false);
}

void BuildVypadkyDictionary(TableDef &def)
{
    def.clear();
    // Date and Time fields: when stored through Table, a Date keeps only its day and a Time only
    // its time of day, so 2.75 stored as a Time becomes 0.75.
    add(def, QStringLiteral("DATUM_ZAC"), FieldType::Date, 0, QStringLiteral("Datum"));
    add(def, QStringLiteral("CAS_ZAC"), FieldType::Time, 0, QStringLiteral("Cas"));
    add(def, QStringLiteral("DATUM_KON"), FieldType::Date, 0, QStringLiteral("Datum"));
    add(def, QStringLiteral("CAS_KON"), FieldType::Time, 0, QStringLiteral("Cas"));

    // Default index on the start pair, so a cursor lists outages by start.
    def.addIndex(QStringLiteral("DateTime"), {QStringLiteral("DATUM_ZAC"), QStringLiteral("CAS_ZAC")});
    def.defaultIndex = QStringLiteral("DateTime");
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>KX234</name>
    <message>
        <source>Verze</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>O programu ...</source>
        <translation>About ...</translation>
    </message>
    <message>
        <source>Program pro měřicí ústředny</source>
        <translation>Program for measuring central units</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>na telefonním čísle </source>
        <translation>at phone number </translation>
    </message>
    <message>
        <source>na adrese </source>
        <translation>at address </translation>
    </message>
    <message>
        <source>na portu </source>
        <translation>on port </translation>
    </message>
    <message>
        <source>Data z ústředny </source>
        <translation>Data from central unit </translation>
    </message>
    <message>
        <source> byla úspěšně přenesena.</source>
        <translation> were transferred successfully.</translation>
    </message>
    <message>
        <source>Chyba při čtení dat z ústředny </source>
        <translation>Error reading data from central unit </translation>
    </message>
    <message>
        <source>Po přenosu dat z ústředny </source>
        <translation>After data transfer from central unit </translation>
    </message>
    <message>
        <source>Chyba komunikace při automatickém přenosu dat.</source>
        <translation>Communication error during automatic data transfer.</translation>
    </message>
    <message>
        <source>Chyba při automatickém přenosu dat.</source>
        <translation>Error during automatic data transfer.</translation>
    </message>
    <message>
        <source>Data z ústředny byla úspěšně přenesena.</source>
        <translation>Data from the central unit were transferred successfully.</translation>
    </message>
    <message>
        <source>Automatický přenos dat byl přerušen: </source>
        <translation>Automatic data transfer was interrupted: </translation>
    </message>
    <message>
        <source>Další pokus proběhne za 5 minut.</source>
        <translation>The next attempt will be made in 5 minutes.</translation>
    </message>
    <message>
        <source>Chyba</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Po přenosu dat: </source>
        <translation>After data transfer: </translation>
    </message>
    <message>
        <source>Chybová hlášení</source>
        <translation>Error Messages</translation>
    </message>
    <message>
        <source>&amp;Smazat</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Zavřít</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Soubor %1 nyní nelze otevřít. Otevřete ho, až program dokončí rozpracovanou činnost.</source>
        <translation>File %1 cannot be opened now. Open it when the program has finished its current task.</translation>
    </message>
    <message>
        <source>Jméno Souboru </source>
        <translation>File Name </translation>
    </message>
    <message>
        <source>Data z měřicí ústředny</source>
        <translation>Central unit data</translation>
    </message>
    <message>
        <source>Všechny soubory</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Přenesená data byla uložena do souboru %1, ale soubor nelze otevřít.</source>
        <translation>The downloaded data were saved to file %1, but the file cannot be opened.</translation>
    </message>
    <message>
        <source>Nastavení tiskárny</source>
        <translation>Printer Setup</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Protokol o měření</source>
        <translation>Measurement Report</translation>
    </message>
    <message>
        <source>Graf se připravuje ...</source>
        <translation>Preparing graph ...</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>Neznámá chyba</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Restart this program</source>
        <translation>Restart this program</translation>
    </message>
    <message>
        <source>&amp;Soubor</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Z &amp;disku</source>
        <translation>From &amp;Disk</translation>
    </message>
    <message>
        <source>Načtení souboru uloženého na disku</source>
        <translation>Open a file saved on disk</translation>
    </message>
    <message>
        <source>Přidat soubor</source>
        <translation>Append File</translation>
    </message>
    <message>
        <source>Z &amp;ústředny</source>
        <translation>From Central &amp;Unit</translation>
    </message>
    <message>
        <source>Přenos naměřených údajů z paměti ústředny do počítače</source>
        <translation>Transfer measured data from the central unit memory to the computer</translation>
    </message>
    <message>
        <source>&amp;Tisk</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Tisk</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>Export do &amp;CSV</source>
        <translation>Export to &amp;CSV</translation>
    </message>
    <message>
        <source>Export naměřených údajů do formátu *.csv</source>
        <translation>Export of measured data to the *.csv format</translation>
    </message>
    <message>
        <source>&amp;Nastavení tiskárny</source>
        <translation>P&amp;rinter Setup</translation>
    </message>
    <message>
        <source>Výběr tiskárny a nastavení jejích parametrů</source>
        <translation>Select a printer and set its parameters</translation>
    </message>
    <message>
        <source>&amp;Možnosti</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>Nastavení možností programu</source>
        <translation>Set program options</translation>
    </message>
    <message>
        <source>Jazyk</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>&amp;Konec</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Ukončení programu</source>
        <translation>Exit the program</translation>
    </message>
    <message>
        <source>Tabulka|Zobrazení tabulky naměřených hodnot</source>
        <translation>Table|Show the table of measured values</translation>
    </message>
    <message>
        <source>Graf|Zobrazení grafu naměřených hodnot</source>
        <translation>Graph|Show the graph of measured values</translation>
    </message>
    <message>
        <source>&amp;Zobrazit</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Tabulka</source>
        <translation>&amp;Table</translation>
    </message>
    <message>
        <source>&amp;Graf</source>
        <translation>&amp;Graph</translation>
    </message>
    <message>
        <source>&amp;Konfigurace</source>
        <translation>&amp;Configuration</translation>
    </message>
    <message>
        <source>&amp;Informace o ústředně</source>
        <translation>Central Unit &amp;Information</translation>
    </message>
    <message>
        <source>Načtení informací o nastavení ústředny</source>
        <translation>Read information about the central unit settings</translation>
    </message>
    <message>
        <source>Nastavení &amp;parametrů záznamu</source>
        <translation>Recording &amp;Parameters</translation>
    </message>
    <message>
        <source>Nastavení parametrů záznamu</source>
        <translation>Set recording parameters</translation>
    </message>
    <message>
        <source>Nastavení &amp;Vstupních kanálů</source>
        <translation>Input &amp;Channels</translation>
    </message>
    <message>
        <source>Nastavení vstupních kanálů ústředny (popis, alarmy, přepočty ...)</source>
        <translation>Set the central unit input channels (description, alarms, conversions ...)</translation>
    </message>
    <message>
        <source>&amp;Vymazání paměti ústředny</source>
        <translation>Clear Central Unit &amp;Memory</translation>
    </message>
    <message>
        <source>Vymazání všech naměřených údajů z paměti ústředny</source>
        <translation>Clear all measured data from the central unit memory</translation>
    </message>
    <message>
        <source>&amp;Nulování čítacích vstupů a vymazání paměti</source>
        <translation>&amp;Reset Counter Inputs and Clear Memory</translation>
    </message>
    <message>
        <source>Vymazání všech naměřených údajů a vynulování čítačů na čítacích vstupech (pokud jsou osazeny)</source>
        <translation>Clear all measured data and reset the counters on the counter inputs (if fitted)</translation>
    </message>
    <message>
        <source>Nastavení &amp;Akustické signalizace</source>
        <translation>&amp;Acoustic Signaling</translation>
    </message>
    <message>
        <source>Nastavení akustické signalizace v ústředně</source>
        <translation>Set acoustic signaling in the central unit</translation>
    </message>
    <message>
        <source>Nastavení &amp;Komunikace</source>
        <translation>C&amp;ommunication Settings</translation>
    </message>
    <message>
        <source>Nastavení parametrů komunikace mezi ústřednou a počítačem</source>
        <translation>Set communication parameters between the central unit and the computer</translation>
    </message>
    <message>
        <source>Zálohování konfigurace ústředny do souboru</source>
        <translation>Back Up Unit Configuration to File</translation>
    </message>
    <message>
        <source>Obnovení konfigurace ústředny ze souboru</source>
        <translation>Restore Unit Configuration from File</translation>
    </message>
    <message>
        <source>&amp;Displej</source>
        <translation>&amp;Display</translation>
    </message>
    <message>
        <source>Zobrazení okamžitých hodnot na vstupech ústředny</source>
        <translation>Show the current values at the central unit inputs</translation>
    </message>
    <message>
        <source>&amp;Selftest</source>
        <translation>&amp;Self-Test</translation>
    </message>
    <message>
        <source>&amp;Nápověda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Zobrazení nápovědy k programu</source>
        <translation>Show program help</translation>
    </message>
    <message>
        <source>&amp;O programu</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>O tomto programu ...</source>
        <translation>About this program ...</translation>
    </message>
    <message>
        <source>Se&amp;rvis</source>
        <translation>Se&amp;rvice</translation>
    </message>
    <message>
        <source>Zavedení vstupů</source>
        <translation>Install Inputs</translation>
    </message>
    <message>
        <source>Informace o konfiguraci</source>
        <translation>Configuration Information</translation>
    </message>
    <message>
        <source>Dokumentace</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>Editor konstant</source>
        <translation>Constants Editor</translation>
    </message>
    <message>
        <source>Otevření souboru|Načtení souboru uloženého na disku</source>
        <translation>Open File|Open a file saved on disk</translation>
    </message>
    <message>
        <source>Čtení dat z ústředny|Přenos naměřených údajů z paměti ústředny do počítače</source>
        <translation>Download Data|Transfer measured data from the central unit memory to the computer</translation>
    </message>
    <message>
        <source>Konec programu</source>
        <translation>Exit Program</translation>
    </message>
    <message>
        <source>Info|Načtení informací o nastavení ústředny</source>
        <translation>Info|Read information about the central unit settings</translation>
    </message>
    <message>
        <source>Nastavení záznamu|Nastavení parametrů záznamu</source>
        <translation>Recording Settings|Set recording parameters</translation>
    </message>
    <message>
        <source>Kanály|Nastavení vstupních kanálů ústředny (popis, alarmy, přepočty ...)</source>
        <translation>Channels|Set the central unit input channels (description, alarms, conversions ...)</translation>
    </message>
    <message>
        <source>Vymazání paměti ústředny|Vymazání všech naměřených údajů z paměti ústředny</source>
        <translation>Clear Unit Memory|Clear all measured data from the central unit memory</translation>
    </message>
    <message>
        <source>Akustická signalizace|Nastavení režimu akustické signalizace v ústředně</source>
        <translation>Acoustic Signaling|Set the acoustic signaling mode in the central unit</translation>
    </message>
    <message>
        <source>Displej|Zobrazení okamžitých hodnot na vstupech ústředny</source>
        <translation>Display|Show the current values at the central unit inputs</translation>
    </message>
    <message>
        <source>Zavěsit modem</source>
        <translation>Hang Up Modem</translation>
    </message>
    <message>
        <source>Zvětšení grafu</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zmenšení grafu</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Zobrazení celého grafu</source>
        <translation>Show Whole Graph</translation>
    </message>
    <message>
        <source>Nastavení zobrazení průběhů</source>
        <translation>Trace Display Settings</translation>
    </message>
    <message>
        <source>Nastavení parametrů grafu</source>
        <translation>Graph Settings</translation>
    </message>
    <message>
        <source>Zobrazení jednotlivých kanálů</source>
        <translation>Show Individual Channels</translation>
    </message>
    <message>
        <source>Jméno kanálu</source>
        <translation>Channel name</translation>
    </message>
    <message>
        <source>Další kanál</source>
        <translation>Next channel</translation>
    </message>
    <message>
        <source>Předchozí kanál</source>
        <translation>Previous channel</translation>
    </message>
    <message>
        <source>Program pro KX</source>
        <translation>Program for KX</translation>
    </message>
    <message>
        <source>CSY</source>
        <translation>EN</translation>
    </message>
    <message>
        <source>Měřicí ústředna VELDA</source>
        <translation>VELDA Measuring Central Unit</translation>
    </message>
    <message>
        <source>kx_234.chm</source>
        <translation>kx_234.chm</translation>
    </message>
    <message>
        <source>Varování</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Příkaz nyní nelze provést. Zadejte ho znovu, až program dokončí rozpracovanou činnost.</source>
        <translation>The command cannot be run now. Enter it again when the program has finished its current task.</translation>
    </message>
    <message>
        <source>Soubor nápovědy není nainstalován.</source>
        <translation>The help file is not installed.</translation>
    </message>
    <message>
        <source>Soubor nápovědy se nepodařilo otevřít.</source>
        <translation>The help file could not be opened.</translation>
    </message>
    <message>
        <source>Informace</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Potvrzení</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>&amp;Ano</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Ne</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Storno</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Přerušit</source>
        <translation>&amp;Abort</translation>
    </message>
    <message>
        <source>&amp;Opakovat</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>&amp;Ignorovat</source>
        <translation>&amp;Ignore</translation>
    </message>
    <message>
        <source>Počet uživatelů nesmí být nulový!</source>
        <translation>The number of users must not be zero!</translation>
    </message>
    <message>
        <source>Zadaná složka neexistuje! Přejete si ji vytvořit?</source>
        <translation>The specified folder does not exist! Do you want to create it?</translation>
    </message>
    <message>
        <source>Složku nelze vytvořit!</source>
        <translation>The folder cannot be created!</translation>
    </message>
    <message>
        <source>Nebyl vybrán žádný den v týdnu!</source>
        <translation>No day of the week has been selected!</translation>
    </message>
    <message>
        <source>Chybné zadání času!</source>
        <translation>Invalid time entry!</translation>
    </message>
    <message>
        <source>Uživatel</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Parametry</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>Mazání</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Správce</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>Možnosti programu</source>
        <translation>Program Options</translation>
    </message>
    <message>
        <source>Uživatelé a hesla</source>
        <translation>Users and Passwords</translation>
    </message>
    <message>
        <source>Používat ochranu heslem</source>
        <translation>Use password protection</translation>
    </message>
    <message>
        <source>Zadávat heslo při spuštění programu</source>
        <translation>Ask for password at program start</translation>
    </message>
    <message>
        <source>Zadávat heslo před každou akcí</source>
        <translation>Ask for password before each action</translation>
    </message>
    <message>
        <source>Seznam oprávněných uživatelů programu</source>
        <translation>List of authorized program users</translation>
    </message>
    <message>
        <source>Uživatel:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Povoleno nastavení parametrů ústředny a programu</source>
        <translation>Allowed to set central unit and program parameters</translation>
    </message>
    <message>
        <source>Povoleno mazání paměti ústředny</source>
        <translation>Allowed to clear central unit memory</translation>
    </message>
    <message>
        <source>Povolena správa uživatelů a hesel</source>
        <translation>Allowed to manage users and passwords</translation>
    </message>
    <message>
        <source>Přidat</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Odebrat</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Změna hesla</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>Automatický přenos dat</source>
        <translation>Automatic Data Transfer</translation>
    </message>
    <message>
        <source>Povolit automatické načítání dat z ústředny</source>
        <translation>Enable automatic data download from the central unit</translation>
    </message>
    <message>
        <source>Po ukončení přenosu vymazat paměť ústředny</source>
        <translation>Clear central unit memory after the transfer</translation>
    </message>
    <message>
        <source>Synchronizovat čas v ústředně</source>
        <translation>Synchronize central unit clock</translation>
    </message>
    <message>
        <source>Nulovat čítací vstupy</source>
        <translation>Reset counter inputs</translation>
    </message>
    <message>
        <source>Automatický export</source>
        <translation>Automatic export</translation>
    </message>
    <message>
        <source>Přenos 1x denně</source>
        <translation>Transfer once a day</translation>
    </message>
    <message>
        <source>Přenos vícekrát denně</source>
        <translation>Transfer several times a day</translation>
    </message>
    <message>
        <source>Čas:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Čas automatického stahování</source>
        <translation>Automatic download time</translation>
    </message>
    <message>
        <source>Den v týdnu</source>
        <translation>Day of Week</translation>
    </message>
    <message>
        <source>Pondělí</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Úterý</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Středa</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Čtvrtek</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Pátek</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Sobota</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Neděle</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>1 hodina</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>2 hodiny</source>
        <translation>2 hours</translation>
    </message>
    <message>
        <source>3 hodiny</source>
        <translation>3 hours</translation>
    </message>
    <message>
        <source>4 hodiny</source>
        <translation>4 hours</translation>
    </message>
    <message>
        <source>6 hodin</source>
        <translation>6 hours</translation>
    </message>
    <message>
        <source>8 hodin</source>
        <translation>8 hours</translation>
    </message>
    <message>
        <source>12 hodin</source>
        <translation>12 hours</translation>
    </message>
    <message>
        <source>Ukládání dat a lokální síť</source>
        <translation>Data Storage and Local Network</translation>
    </message>
    <message>
        <source>Složka pro ukládání souborů s naměřenými daty</source>
        <translation>Folder for saving measured data files</translation>
    </message>
    <message>
        <source>Procházet</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Výchozí</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Uživatel %1 nemá heslo: kdokoli se pak může přihlásit jako %1 a spravovat uživatele a hesla. Nastavit heslo nyní?</source>
        <translation>User %1 has no password: anyone can then log in as %1 and manage users and passwords. Set a password now?</translation>
    </message>
    <message>
        <source>Program nelze spustit.</source>
        <translation>The program cannot be started.</translation>
    </message>
    <message>
        <source>Odstraňte zámek databáze a spusťte program znovu.</source>
        <translation>Remove the database lock and start the program again.</translation>
    </message>
    <message>
        <source>Program poběží dál; další kopii programu se stejnou databází nespouštějte.</source>
        <translation>The program will keep running; do not start another copy of the program with the same database.</translation>
    </message>
    <message>
        <source>Program je již spuštěn!</source>
        <translation>The program is already running!</translation>
    </message>
    <message>
        <source>Další kopii programu se stejnou databází nelze spustit.</source>
        <translation>Another copy of the program with the same database cannot be started.</translation>
    </message>
    <message>
        <source>Spuštěný program nyní nemůže otevřít soubor %1. Otevřete ho v něm, až dokončí rozpracovanou činnost.</source>
        <translation>The running program cannot open file %1 now. Open it there when it has finished its current task.</translation>
    </message>
    <message>
        <source>Spuštěnému programu nelze předat soubor %1. Otevřete ho v něm.</source>
        <translation>File %1 cannot be passed to the running program. Open it there.</translation>
    </message>
    <message>
        <source>Program nemůže najít soubor konstant konsts.kdt.</source>
        <translation>The program cannot find the constants file konsts.kdt.</translation>
    </message>
    <message>
        <source>Přeinstalujte program z originálního instalačního souboru.</source>
        <translation>Reinstall the program from the original installation file.</translation>
    </message>
    <message>
        <source>Dokumentace k VAz</source>
        <translation>VAz Documentation</translation>
    </message>
    <message>
        <source>Soubor s konfigurací ústředny</source>
        <translation>Central unit configuration file</translation>
    </message>
    <message>
        <source>Ústředna neobsahuje žádné čítačové vstupy!</source>
        <translation>The central unit has no counter inputs!</translation>
    </message>
    <message>
        <source>Tato funkce uloží nastavení všech parametrů ústředny do souboru na disk počítače.</source>
        <translation>This function saves the settings of all central unit parameters to a file on the computer disk.</translation>
    </message>
    <message>
        <source>S pomocí tohoto souboru lze v případě potřeby kompletně obnovit současné nastavení ústředny.</source>
        <translation>With this file, the current central unit settings can be fully restored when needed.</translation>
    </message>
    <message>
        <source>Tato funkce nastaví parametry ústředny podle údajů uložených v souboru na disku.</source>
        <translation>This function sets the central unit parameters from the data saved in a file on disk.</translation>
    </message>
    <message>
        <source>Pozor, parametry ústředny budou přepsány a naměřené údaje budou vymazány!</source>
        <translation>Caution: the central unit parameters will be overwritten and the measured data will be erased!</translation>
    </message>
    <message>
        <source>Seznam ústředen není otevřen.</source>
        <translation>The central unit list is not open.</translation>
    </message>
    <message>
        <source>Přidání ústředny do seznamu</source>
        <translation>Add Central Unit to List</translation>
    </message>
    <message>
        <source>Jméno ústředny (nepovinné):</source>
        <translation>Central unit name (optional):</translation>
    </message>
    <message>
        <source>Ústředna je připojena na port RS232</source>
        <translation>Unit is connected to an RS232 port</translation>
    </message>
    <message>
        <source>Ústředna je připojena do sítě RS485</source>
        <translation>Unit is connected to an RS485 network</translation>
    </message>
    <message>
        <source>Ústředna je připojena přes modem</source>
        <translation>Unit is connected via modem</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Adresa:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Adresa</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Telefonní číslo:</source>
        <translation>Phone number:</translation>
    </message>
    <message>
        <source>Telefonní číslo</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Automatický přenos:</source>
        <translation>Automatic transfer:</translation>
    </message>
    <message>
        <source>Počet opakování:</source>
        <translation>Number of redials:</translation>
    </message>
    <message>
        <source>Počet opakování</source>
        <translation>Number of redials</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>už je v síti použita, vyberte jinou adresu!</source>
        <translation>is already used in the network, choose another address!</translation>
    </message>
    <message>
        <source>Telefonní číslo musí být zadáno!</source>
        <translation>The phone number must be entered!</translation>
    </message>
    <message>
        <source>Ústřednu se nepodařilo uložit do seznamu.</source>
        <translation>The central unit could not be saved to the list.</translation>
    </message>
    <message>
        <source>Nastavení komunikace</source>
        <translation>Communication Settings</translation>
    </message>
    <message>
        <source>Adaptér RS485</source>
        <translation>RS485 Adapter</translation>
    </message>
    <message>
        <source>Používat síť RS485</source>
        <translation>Use RS485 network</translation>
    </message>
    <message>
        <source>Adaptér je na sériovém portu:</source>
        <translation>Adapter is on serial port:</translation>
    </message>
    <message>
        <source>Rychlost:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>Modem</source>
        <translation>Modem</translation>
    </message>
    <message>
        <source>Používat modem</source>
        <translation>Use modem</translation>
    </message>
    <message>
        <source>Tónová volba</source>
        <translation>Tone dialing</translation>
    </message>
    <message>
        <source>Pulsní volba</source>
        <translation>Pulse dialing</translation>
    </message>
    <message>
        <source>Sériový port:</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>Zvláštní nastavení modemu:</source>
        <translation>Extra modem settings:</translation>
    </message>
    <message>
        <source>Zavěsit po</source>
        <translation>Hang up after</translation>
    </message>
    <message>
        <source>Zavěsit po minutách nečinnosti</source>
        <translation>Hang up after minutes of inactivity</translation>
    </message>
    <message>
        <source>minutách nečinnosti</source>
        <translation>minutes of inactivity</translation>
    </message>
    <message>
        <source>Seznam ústředen</source>
        <translation>Central Unit List</translation>
    </message>
    <message>
        <source>Upravit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Vyhledat</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Nastavení rozhraní ústředny</source>
        <translation>Unit Interface Settings</translation>
    </message>
    <message>
        <source>Úprava ústředny v seznamu</source>
        <translation>Edit Central Unit in List</translation>
    </message>
    <message>
        <source>Opravdu chcete ústředny</source>
        <translation>Do you really want to remove the central units</translation>
    </message>
    <message>
        <source>Opravdu chcete ústřednu</source>
        <translation>Do you really want to remove the central unit</translation>
    </message>
    <message>
        <source>odebrat ze seznamu?</source>
        <translation>from the list?</translation>
    </message>
    <message>
        <source>Vyhledávat ústředny v síti RS485?</source>
        <translation>Search for central units on the RS485 network?</translation>
    </message>
    <message>
        <source>Vyhledávat ústředny v síti RS232?</source>
        <translation>Search for central units over RS232?</translation>
    </message>
    <message>
        <source>Připojte ústřednu, kterou chcete nastavit, kabelem RS232 k sériovému portu počítače!</source>
        <translation>Connect the central unit you want to set up to the computer&apos;s serial port with an RS232 cable!</translation>
    </message>
    <message>
        <source>Spojení nebylo nalezeno.</source>
        <translation>No connection was found.</translation>
    </message>
    <message>
        <source>připojená k adrese</source>
        <translation>connected to address</translation>
    </message>
    <message>
        <source>připojená k portu COM</source>
        <translation>connected to port COM</translation>
    </message>
    <message>
        <source>rychlostí</source>
        <translation>at</translation>
    </message>
    <message>
        <source>Byla nalezena ústředna</source>
        <translation>Found central unit</translation>
    </message>
    <message>
        <source>výrobní číslo</source>
        <translation>serial number</translation>
    </message>
    <message>
        <source>Adresa v síti RS485 je</source>
        <translation>The RS485 network address is</translation>
    </message>
    <message>
        <source>Signál CTS se testuje.</source>
        <translation>The CTS signal is tested.</translation>
    </message>
    <message>
        <source>Signál CTS se netestuje.</source>
        <translation>The CTS signal is not tested.</translation>
    </message>
    <message>
        <source>Zápis adresy</source>
        <translation>Writing address</translation>
    </message>
    <message>
        <source>Zápis rychlosti</source>
        <translation>Writing speed</translation>
    </message>
    <message>
        <source>Přidat ústřednu do seznamu?</source>
        <translation>Add the central unit to the list?</translation>
    </message>
    <message>
        <source>Zápis do ústředny ...</source>
        <translation>Writing to central unit ...</translation>
    </message>
    <message>
        <source>Pro tuto akci nemáte potřebné oprávnění!</source>
        <translation>You do not have the rights required for this action!</translation>
    </message>
    <message>
        <source>Neplatné heslo!</source>
        <translation>Invalid password!</translation>
    </message>
    <message>
        <source>Kontrolní heslo se neshoduje se zadaným heslem!</source>
        <translation>The confirmation password does not match the password entered!</translation>
    </message>
    <message>
        <source>Tabulka uživatelů není k dispozici.</source>
        <translation>The user table is not available.</translation>
    </message>
    <message>
        <source>Zadejte nové heslo</source>
        <translation>Enter a new password</translation>
    </message>
    <message>
        <source>Kontrola hesla:</source>
        <translation>Confirm password:</translation>
    </message>
    <message>
        <source>Pro kontrolu zopakujte zadání hesla</source>
        <translation>Enter the password again to confirm</translation>
    </message>
    <message>
        <source>Přihlášení</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>Klepnutím na šipku vpravo se zobrazí seznam uživatelů</source>
        <translation>Click the arrow on the right to show the list of users</translation>
    </message>
    <message>
        <source>Heslo:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Zadejte platné heslo pro vybraného uživatele</source>
        <translation>Enter a valid password for the selected user</translation>
    </message>
    <message>
        <source>Nový uživatel</source>
        <translation>New User</translation>
    </message>
    <message>
        <source>Jméno:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Zadejte jméno. pod kterým se bude uživatel přihlašovat</source>
        <translation>Enter the name the user will log in with</translation>
    </message>
    <message>
        <source>Oprávnění:</source>
        <translation>Rights:</translation>
    </message>
    <message>
        <source>Mazání paměti ústředny</source>
        <translation>Clear central unit memory</translation>
    </message>
    <message>
        <source>Nastavení parametrů ústředny a programu</source>
        <translation>Set central unit and program parameters</translation>
    </message>
    <message>
        <source>Správa uživatelů a hesel</source>
        <translation>Manage users and passwords</translation>
    </message>
    <message>
        <source>Nový uživatel již není rozpracován.</source>
        <translation>The new user is no longer being edited.</translation>
    </message>
    <message>
        <source>Nové heslo</source>
        <translation>New Password</translation>
    </message>
    <message>
        <source>Nové heslo:</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>Probíhá čtení dat z ústředny.</source>
        <translation>Reading data from the unit.</translation>
    </message>
    <message>
        <source>Vybraný konfigurační soubor nepochází z aktuálně připojené ústředny.</source>
        <translation>The selected configuration file does not come from the currently connected unit.</translation>
    </message>
    <message>
        <source>Operaci nelze provést!</source>
        <translation>The operation cannot be performed!</translation>
    </message>
    <message>
        <source>Opravdu chcete přepsat systémovou oblast přístroje?</source>
        <translation>Do you really want to overwrite the system area of the device?</translation>
    </message>
    <message>
        <source>Obnovení konfigurace bylo přerušeno po zápisu %1 z %2 bloků.</source>
        <translation>Configuration restore was interrupted after writing %1 of %2 blocks.</translation>
    </message>
    <message>
        <source>Ústředna nyní obsahuje smíšenou konfiguraci (zapsané bloky ze souboru, ostatní původní), obnovte ji proto znovu!</source>
        <translation>The unit now holds a mixed configuration (blocks written from the file, the rest original), so restore it again!</translation>
    </message>
    <message>
        <source>Probíhá čtení hlavní EEPROM.</source>
        <translation>Reading the main EEPROM.</translation>
    </message>
    <message>
        <source>Probíhá čtení kanálových EEPROM.</source>
        <translation>Reading the channel EEPROMs.</translation>
    </message>
    <message>
        <source>Probíhá čtení parametrů záznamu.</source>
        <translation>Reading recording parameters.</translation>
    </message>
    <message>
        <source>Probíhá čtení popisu kanálů.</source>
        <translation>Reading channel descriptions.</translation>
    </message>
    <message>
        <source>Probíhá čtení rozsahů a uživatelských konstant</source>
        <translation>Reading ranges and user constants</translation>
    </message>
    <message>
        <source>Probíhá čtení popisu binárních kanálů.</source>
        <translation>Reading binary channel descriptions.</translation>
    </message>
    <message>
        <source>Probíhá čtení alarmů.</source>
        <translation>Reading alarms.</translation>
    </message>
    <message>
        <source>Tabulka %1 není k dispozici.</source>
        <translation>Table %1 is not available.</translation>
    </message>
    <message>
        <source>Ústředna nepotvrdila restart. Nové nastavení se projeví až po jejím restartu.</source>
        <translation>The unit did not confirm the restart. The new settings will take effect only after the unit restarts.</translation>
    </message>
    <message>
        <source>Probíhá zápis parametrů záznamu.</source>
        <translation>Writing recording parameters.</translation>
    </message>
    <message>
        <source>Probíhá zápis označení kanálů.</source>
        <translation>Writing channel labels.</translation>
    </message>
    <message>
        <source>Probíhá zápis alarmů.</source>
        <translation>Writing alarms.</translation>
    </message>
    <message>
        <source>Probíhá zápis parametrů akustické signalizace.</source>
        <translation>Writing audible signal parameters.</translation>
    </message>
    <message>
        <source>Chyba přepočítacích konstant na kanále</source>
        <translation>Conversion constant error on channel</translation>
    </message>
    <message>
        <source>Měřená hodnota 1 a Měřená hodnota 2 se nesmí rovnat!</source>
        <translation>Measured value 1 and Measured value 2 must not be equal!</translation>
    </message>
    <message>
        <source>Probíhá zápis uživatelských konstant.</source>
        <translation>Writing user constants.</translation>
    </message>
    <message>
        <source>Probíhá zápis nastavení čítačů.</source>
        <translation>Writing counter settings.</translation>
    </message>
    <message>
        <source>Probíhá zápis nastavení sériového modulu.</source>
        <translation>Writing serial module settings.</translation>
    </message>
    <message>
        <source>Kanál %1: číslo vstupního kanálu musí být 0 až 7 a adresa zařízení 1 až 16.</source>
        <translation>Channel %1: the input channel number must be 0 to 7 and the device address 1 to 16.</translation>
    </message>
    <message>
        <source>Probíhá vyhledávání spojení.</source>
        <translation>Searching for a connection.</translation>
    </message>
    <message>
        <source>Port %1: %2.</source>
        <translation>Port %1: %2.</translation>
    </message>
    <message>
        <source>ústředna neodpovídá</source>
        <translation>unit does not respond</translation>
    </message>
    <message>
        <source>Není k dispozici žádný port.</source>
        <translation>No port is available.</translation>
    </message>
    <message>
        <source>Prohledané porty: %1.</source>
        <translation>Ports searched: %1.</translation>
    </message>
    <message>
        <source>Proces přerušen uživatelem!</source>
        <translation>Process aborted by the user!</translation>
    </message>
    <message>
        <source>Kontrola ústředen v síti RS485!</source>
        <translation>Checking units on the RS485 network!</translation>
    </message>
    <message>
        <source>Ústředna na adrese</source>
        <translation>Unit at address</translation>
    </message>
    <message>
        <source>nebyla nalezena!</source>
        <translation>was not found!</translation>
    </message>
    <message>
        <source>Kontrola ústředen připojených modemem!</source>
        <translation>Checking units connected by modem!</translation>
    </message>
    <message>
        <source>Testovat i ústředny připojené modemem?</source>
        <translation>Also test units connected by modem?</translation>
    </message>
    <message>
        <source>Ústředna na čísle</source>
        <translation>Unit at number</translation>
    </message>
    <message>
        <source>Kontrola ústředen na portech RS232!</source>
        <translation>Checking units on RS232 ports!</translation>
    </message>
    <message>
        <source>Ústředna na portu</source>
        <translation>Unit on port</translation>
    </message>
    <message>
        <source>Port neexistuje nebo není dostupný</source>
        <translation>The port does not exist or is not available</translation>
    </message>
    <message>
        <source>Vyhledávání ústředen v síti RS485!</source>
        <translation>Searching for units on the RS485 network!</translation>
    </message>
    <message>
        <source>Vyhledávání ústředen na portech RS232!</source>
        <translation>Searching for units on RS232 ports!</translation>
    </message>
    <message>
        <source>jen číslice, mezery, pomlčky a volby vytáčení , W @ ! P T * # +</source>
        <translation>only digits, spaces, hyphens and the dialing options , W @ ! P T * # +</translation>
    </message>
    <message>
        <source>Chyba při zápisu souboru na disk! Přenesená data nebyla uložena!</source>
        <translation>Error writing the file to disk! The downloaded data was not saved!</translation>
    </message>
    <message>
        <source>Čas v ústředně nebyl nastaven, rok %1 ústředna neumí uchovat (jen roky %2 až %3).</source>
        <translation>The unit clock was not set: the unit cannot store the year %1 (only years %2 to %3).</translation>
    </message>
    <message>
        <source>Paměť ústředny nebyla vymazána, ústředna s firmwarem verze 44 nebo starším neumí nulovat čítací vstupy (volba „Nulovat čítací vstupy“).</source>
        <translation>The unit memory was not erased: a unit with firmware version 44 or older cannot reset counter inputs (option “Reset counter inputs”).</translation>
    </message>
    <message>
        <source>pracovní soubor %1 – %2</source>
        <translation>work file %1 – %2</translation>
    </message>
    <message>
        <source>Ústředna neukončila přenos dat, přenos byl přerušen.</source>
        <translation>The unit did not finish the data transfer; the transfer was aborted.</translation>
    </message>
    <message>
        <source>V ústředně nejsou žádná data!</source>
        <translation>There is no data in the unit!</translation>
    </message>
    <message>
        <source>Soubor nebyl uložen.</source>
        <translation>The file was not saved.</translation>
    </message>
    <message>
        <source>Přípona souboru s naměřenými daty má být</source>
        <translation>The data file extension should be</translation>
    </message>
    <message>
        <source>přejete si doplnit správnou příponu?</source>
        <translation>do you want to add the correct extension?</translation>
    </message>
    <message>
        <source>Soubor</source>
        <translation>File</translation>
    </message>
    <message>
        <source>již existuje.</source>
        <translation>already exists.</translation>
    </message>
    <message>
        <source>Chcete ho přepsat?</source>
        <translation>Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>soubor již existuje</source>
        <translation>the file already exists</translation>
    </message>
    <message>
        <source>Chcete po přenesení dat vymazat paměť ústředny?</source>
        <translation>Do you want to erase the unit memory after the download?</translation>
    </message>
    <message>
        <source>Probíhá čtení binárních dat z ústředny.</source>
        <translation>Reading binary data from the unit.</translation>
    </message>
    <message>
        <source>zařízení neexistuje</source>
        <translation>the device does not exist</translation>
    </message>
    <message>
        <source>port používá jiný program, nebo k němu chybí oprávnění</source>
        <translation>the port is used by another program, or access to it is denied</translation>
    </message>
    <message>
        <source>port nelze otevřít</source>
        <translation>the port cannot be opened</translation>
    </message>
    <message>
        <source>adresa nebyla nalezena</source>
        <translation>address not found</translation>
    </message>
    <message>
        <source>nedostatek prostředků systému</source>
        <translation>insufficient system resources</translation>
    </message>
    <message>
        <source>neznámá chyba</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Vytočit číslo</source>
        <translation>Dial number</translation>
    </message>
    <message>
        <source>Vytáčení čísla</source>
        <translation>Dialing</translation>
    </message>
    <message>
        <source>Modem neodpovídá!</source>
        <translation>The modem does not respond!</translation>
    </message>
    <message>
        <source>Modem hlásí chybu příkazu pro zvláštní nastavení!</source>
        <translation>The modem reports an error in the custom setup command!</translation>
    </message>
    <message>
        <source>Modem hlásí chybu!</source>
        <translation>The modem reports an error!</translation>
    </message>
    <message>
        <source>Protější modem neodpovídá!</source>
        <translation>The remote modem does not answer!</translation>
    </message>
    <message>
        <source>Volané číslo je obsazeno!</source>
        <translation>The number called is busy!</translation>
    </message>
    <message>
        <source>Není přítomen oznamovací tón!</source>
        <translation>No dial tone!</translation>
    </message>
    <message>
        <source>Chcete ukončit telefonické připojení?</source>
        <translation>Do you want to end the dial-up connection?</translation>
    </message>
    <message>
        <source>Ukončuji telefonické připojení</source>
        <translation>Ending the dial-up connection</translation>
    </message>
    <message>
        <source>Chyba komunikace s modemem!</source>
        <translation>Modem communication error!</translation>
    </message>
    <message>
        <source>Soubor %1 není úplný obraz konfigurace ústředny: má %2 bajtů místo %3.</source>
        <translation>File %1 is not a complete unit configuration image: it has %2 bytes instead of %3.</translation>
    </message>
    <message>
        <source>Ústředna nepotvrdila vymazání paměti! Naměřená data v ní mohou zůstat.</source>
        <translation>The unit did not confirm erasing its memory! The measured data may remain in it.</translation>
    </message>
    <message>
        <source>Opravdu chcete vymazat všechny naměřené údaje z ústředny?</source>
        <translation>Do you really want to erase all measured data from the unit?</translation>
    </message>
    <message>
        <source>Probíhá vymazání paměti ústředny.</source>
        <translation>Erasing the unit memory.</translation>
    </message>
    <message>
        <source>Opravdu chcete vynulovat všechny čítače a vymazat všechny naměřené údaje z ústředny?</source>
        <translation>Do you really want to reset all counters and erase all measured data from the unit?</translation>
    </message>
    <message>
        <source>Probíhá nulování čítačů.</source>
        <translation>Resetting counters.</translation>
    </message>
    <message>
        <source>Pro nový soubor s naměřenými daty nelze najít volné jméno: %1</source>
        <translation>No free name can be found for a new data file: %1</translation>
    </message>
    <message>
        <source>Pro soubor nelze najít volné číslované jméno: %1</source>
        <translation>No free numbered name can be found for the file: %1</translation>
    </message>
    <message>
        <source>Komunikace s ústřednou právě probíhá; nová komunikace nemůže začít, dokud neskončí.</source>
        <translation>Communication with the unit is in progress; new communication cannot start until it ends.</translation>
    </message>
    <message>
        <source>Nelze se připojit k %1:%2: %3.</source>
        <translation>Cannot connect to %1:%2: %3.</translation>
    </message>
    <message>
        <source>neplatné číslo portu</source>
        <translation>invalid port number</translation>
    </message>
    <message>
        <source>Spojení s ústřednou bylo přerušeno: port %1 byl odpojen!</source>
        <translation>The connection to the unit was lost: port %1 was disconnected!</translation>
    </message>
    <message>
        <source>Telefonické spojení s ústřednou bylo přerušeno!</source>
        <translation>The dial-up connection to the unit was lost!</translation>
    </message>
    <message>
        <source>Komunikace</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>Probíhá načítání souboru z disku!</source>
        <translation>Loading the file from disk!</translation>
    </message>
    <message>
        <source>Počet paketů:</source>
        <translation>Packets:</translation>
    </message>
    <message>
        <source>Chybných paketů:</source>
        <translation>Bad packets:</translation>
    </message>
    <message>
        <source>Poslední chyba:</source>
        <translation>Last error:</translation>
    </message>
    <message>
        <source>Výběr ústředny pro komunikaci</source>
        <translation>Select a unit for communication</translation>
    </message>
    <message>
        <source>Jméno ústředny</source>
        <translation>Unit name</translation>
    </message>
    <message>
        <source>Výrobní číslo</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Typ komunikace</source>
        <translation>Connection type</translation>
    </message>
    <message>
        <source>Parametry komunikace</source>
        <translation>Communication parameters</translation>
    </message>
    <message>
        <source>Komunikační rozhraní</source>
        <translation>Communication interface</translation>
    </message>
    <message>
        <source>RS232 - modem</source>
        <translation>RS232 - modem</translation>
    </message>
    <message>
        <source>Adresa ústředny</source>
        <translation>Unit address</translation>
    </message>
    <message>
        <source>Adresa ústředny pro síť RS485:</source>
        <translation>Unit address on the RS485 network:</translation>
    </message>
    <message>
        <source>Komunikační rychlost</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Datový modul neexistuje.</source>
        <translation>The data module does not exist.</translation>
    </message>
    <message>
        <source>Odpojení modemu</source>
        <translation>Modem disconnection</translation>
    </message>
    <message>
        <source>Doba nečinnosti modemu přesáhla nastavenou hodnotu.</source>
        <translation>The modem idle time has exceeded the set limit.</translation>
    </message>
    <message>
        <source>Spojení bude ukončeno za </source>
        <translation>The connection will be closed in </translation>
    </message>
    <message>
        <source>sekund.</source>
        <translation>seconds.</translation>
    </message>
    <message>
        <source>Neukončovat!</source>
        <translation>Don&apos;t disconnect!</translation>
    </message>
    <message>
        <source>&amp;Zastavit</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>Databázi nelze bezpečně mít ve složce %1: %2.
Program proto ukládá databázi a své záznamy do složky %3.</source>
        <translation>The database cannot safely be kept in folder %1: %2.
The program therefore keeps the database and its records in folder %3.</translation>
    </message>
    <message>
        <source>DATUM</source>
        <translation>DATE</translation>
    </message>
    <message>
        <source>CAS</source>
        <translation>TIME</translation>
    </message>
    <message>
        <source>VYPADEK</source>
        <translation>OUTAGE</translation>
    </message>
    <message>
        <source>Chyba komunikace</source>
        <translation>Communication error</translation>
    </message>
    <message>
        <source>Nedostatek paměti.</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>Neočekávaná chyba programu.</source>
        <translation>Unexpected program error.</translation>
    </message>
    <message>
        <source>Neznámá chyba.</source>
        <translation>Unknown error.</translation>
    </message>
    <message>
        <source>do složky %1 mohou zapisovat i jiní uživatelé</source>
        <translation>other users can also write to folder %1</translation>
    </message>
    <message>
        <source>složka %1 patří jinému uživateli</source>
        <translation>folder %1 belongs to another user</translation>
    </message>
    <message>
        <source>soubor %1 patří jinému uživateli</source>
        <translation>file %1 belongs to another user</translation>
    </message>
    <message>
        <source>složka %1 je odkaz na složku, která neexistuje</source>
        <translation>folder %1 is a link to a folder that does not exist</translation>
    </message>
    <message>
        <source>soubor %1 je odkaz na soubor, který neexistuje</source>
        <translation>file %1 is a link to a file that does not exist</translation>
    </message>
    <message>
        <source>do souboru %1 mohou zapisovat i jiní uživatelé</source>
        <translation>other users can also write to file %1</translation>
    </message>
    <message>
        <source>soubor neexistuje</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>chybí oprávnění ke čtení</source>
        <translation>read permission is missing</translation>
    </message>
    <message>
        <source>patří jinému uživateli</source>
        <translation>it belongs to another user</translation>
    </message>
    <message>
        <source>název souboru není platný text v kódování názvů souborů systému (UTF-8), takový soubor program nemůže otevřít</source>
        <translation>the file name is not valid text in the system&apos;s file name encoding (UTF-8); the program cannot open such a file</translation>
    </message>
    <message>
        <source>Soubor %1 nelze načíst: %2</source>
        <translation>File %1 cannot be loaded: %2</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uložit: %2</source>
        <translation>File %1 cannot be saved: %2</translation>
    </message>
    <message>
        <source>Do souboru %1 nelze zapsat: %2</source>
        <translation>Cannot write to file %1: %2</translation>
    </message>
    <message>
        <source>Soubor %1 nelze vymazat: %2</source>
        <translation>File %1 cannot be deleted: %2</translation>
    </message>
    <message>
        <source>Soubor %1 nelze uzamknout: %2</source>
        <translation>File %1 cannot be locked: %2</translation>
    </message>
    <message>
        <source>je to symbolický odkaz</source>
        <translation>it is a symbolic link</translation>
    </message>
    <message>
        <source>je to složka</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>není to obyčejný soubor (zařízení, roura apod.)</source>
        <translation>it is not a regular file (device, pipe, etc.)</translation>
    </message>
    <message>
        <source>je to odkaz na soubor, který neexistuje</source>
        <translation>it is a link to a file that does not exist</translation>
    </message>
    <message>
        <source>složku %1 nelze vytvořit: %2</source>
        <translation>folder %1 cannot be created: %2</translation>
    </message>
    <message>
        <source>na jejím místě je soubor</source>
        <translation>there is a file in its place</translation>
    </message>
    <message>
        <source>soubor je příliš velký</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>soubor zámku %1 – %2</source>
        <translation>lock file %1 – %2</translation>
    </message>
    <message>
        <source>zápis se nezdařil</source>
        <translation>writing failed</translation>
    </message>
    <message>
        <source>Program pokračuje s výchozím nastavením a do souboru nic neuloží.</source>
        <translation>The program continues with the default settings and will not save anything to the file.</translation>
    </message>
    <message>
        <source>na disku není dost místa</source>
        <translation>there is not enough space on the disk</translation>
    </message>
    <message>
        <source>je vyčerpána kvóta disku</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>přístup odepřen</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>operace není povolena</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>disk je jen pro čtení</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>soubor nebo složka neexistuje</source>
        <translation>the file or folder does not exist</translation>
    </message>
    <message>
        <source>část cesty není složka</source>
        <translation>part of the path is not a folder</translation>
    </message>
    <message>
        <source>složka není prázdná</source>
        <translation>the folder is not empty</translation>
    </message>
    <message>
        <source>příliš mnoho otevřených souborů</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>chyba vstupu/výstupu</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>cesta je příliš dlouhá</source>
        <translation>the path is too long</translation>
    </message>
    <message>
        <source>odkazy na soubor tvoří smyčku</source>
        <translation>the file links form a loop</translation>
    </message>
    <message>
        <source>soubor nebo zařízení je používáno</source>
        <translation>the file or device is in use</translation>
    </message>
    <message>
        <source>soubor nelze přesunout na jiný disk</source>
        <translation>the file cannot be moved to another disk</translation>
    </message>
    <message>
        <source>nedostatek paměti</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>prostředek je dočasně nedostupný</source>
        <translation>the resource is temporarily unavailable</translation>
    </message>
    <message>
        <source>neplatný požadavek</source>
        <translation>invalid request</translation>
    </message>
    <message>
        <source>zámky souborů nejsou k dispozici</source>
        <translation>file locks are not available</translation>
    </message>
    <message>
        <source>operace není podporována</source>
        <translation>operation not supported</translation>
    </message>
    <message>
        <source>spojení bylo odmítnuto</source>
        <translation>the connection was refused</translation>
    </message>
    <message>
        <source>spojení ukončil protějšek</source>
        <translation>the connection was closed by the other side</translation>
    </message>
    <message>
        <source>spojení bylo přerušeno</source>
        <translation>the connection was interrupted</translation>
    </message>
    <message>
        <source>vypršel časový limit</source>
        <translation>the operation timed out</translation>
    </message>
    <message>
        <source>počítač je nedostupný</source>
        <translation>the host is unreachable</translation>
    </message>
    <message>
        <source>síť je nedostupná</source>
        <translation>the network is unreachable</translation>
    </message>
    <message>
        <source>systémová chyba č. %1</source>
        <translation>system error no. %1</translation>
    </message>
    <message>
        <source>chybí oprávnění k zápisu</source>
        <translation>write permission is missing</translation>
    </message>
    <message>
        <source>chyba při čtení</source>
        <translation>read error</translation>
    </message>
    <message>
        <source>chyba při zápisu</source>
        <translation>write error</translation>
    </message>
    <message>
        <source>nedostatek místa na disku nebo jiných prostředků systému</source>
        <translation>not enough disk space or other system resources</translation>
    </message>
    <message>
        <source>soubor nelze otevřít</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>operace byla přerušena</source>
        <translation>the operation was aborted</translation>
    </message>
    <message>
        <source>soubor nelze odstranit</source>
        <translation>the file cannot be deleted</translation>
    </message>
    <message>
        <source>soubor nelze přejmenovat</source>
        <translation>the file cannot be renamed</translation>
    </message>
    <message>
        <source>nelze nastavit pozici v souboru</source>
        <translation>cannot set the position in the file</translation>
    </message>
    <message>
        <source>velikost souboru nelze změnit</source>
        <translation>the file size cannot be changed</translation>
    </message>
    <message>
        <source>oprávnění souboru nelze změnit</source>
        <translation>the file permissions cannot be changed</translation>
    </message>
    <message>
        <source>soubor nelze zkopírovat</source>
        <translation>the file cannot be copied</translation>
    </message>
    <message>
        <source>datum a čas</source>
        <translation>date and time</translation>
    </message>
    <message>
        <source>čas</source>
        <translation>time</translation>
    </message>
    <message>
        <source>datum</source>
        <translation>date</translation>
    </message>
    <message>
        <source>Konec období (%1) nemůže být dříve než jeho začátek (%2)!</source>
        <translation>The end of the period (%1) cannot be earlier than its start (%2)!</translation>
    </message>
    <message>
        <source> od </source>
        <translation> from </translation>
    </message>
    <message>
        <source> do </source>
        <translation> to </translation>
    </message>
    <message>
        <source>Hodnotu &apos;%1&apos; nelze použít: pole „%2“ přijímá %3.</source>
        <translation>Value &apos;%1&apos; cannot be used: field “%2” accepts %3.</translation>
    </message>
    <message>
        <source>Hodnotu &apos;%1&apos; nelze použít: pole „%2“ přijímá číslo jen na 7 platných číslic (uložilo by se %3).</source>
        <translation>Value &apos;%1&apos; cannot be used: field “%2” accepts a number with at most 7 significant digits (%3 would be stored).</translation>
    </message>
    <message>
        <source>číslo</source>
        <translation>number</translation>
    </message>
    <message>
        <source>celé číslo</source>
        <translation>whole number</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; v tabulce uživatelů chybí nebo má jiný typ.</source>
        <translation>Field &quot;%1&quot; in the user table is missing or has a different type.</translation>
    </message>
    <message>
        <source>Tabulku uživatelů nelze otevřít (%1); její data chybí.
Byla vytvořena nová tabulka s jediným uživatelem &quot;Admin&quot; bez hesla.
Nastavte prosím uživatele a hesla znovu.</source>
        <translation>The user table cannot be opened (%1); its data are missing.
A new table was created with a single user &quot;Admin&quot; without a password.
Please set up the users and passwords again.</translation>
    </message>
    <message>
        <source>Tabulku uživatelů nelze otevřít (%1) ani uschovat (%2). Tabulka nebyla nahrazena.</source>
        <translation>The user table can be neither opened (%1) nor backed up (%2). The table was not replaced.</translation>
    </message>
    <message>
        <source>Tabulku uživatelů nelze otevřít (%1).
Původní tabulka byla uschována pod názvem &quot;%2&quot; a byla vytvořena nová tabulka s jediným uživatelem &quot;Admin&quot; bez hesla.
Nastavte prosím uživatele a hesla znovu.</source>
        <translation>The user table cannot be opened (%1).
The original table was backed up as &quot;%2&quot; and a new table was created with a single user &quot;Admin&quot; without a password.
Please set up the users and passwords again.</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze vytvořit: %2</source>
        <translation>Table %1 cannot be created: %2</translation>
    </message>
    <message>
        <source>neplatný název tabulky</source>
        <translation>invalid table name</translation>
    </message>
    <message>
        <source>tabulka nemá žádné pole</source>
        <translation>the table has no fields</translation>
    </message>
    <message>
        <source>neplatný název pole &quot;%1&quot;</source>
        <translation>invalid field name &quot;%1&quot;</translation>
    </message>
    <message>
        <source>pole &quot;%1&quot; je uvedeno dvakrát</source>
        <translation>field &quot;%1&quot; is listed twice</translation>
    </message>
    <message>
        <source>neplatná velikost pole &quot;%1&quot;</source>
        <translation>invalid size of field &quot;%1&quot;</translation>
    </message>
    <message>
        <source>víc než jedno pole s automatickým číslováním</source>
        <translation>more than one auto-increment field</translation>
    </message>
    <message>
        <source>neplatný index &quot;%1&quot;</source>
        <translation>invalid index &quot;%1&quot;</translation>
    </message>
    <message>
        <source>index &quot;%1&quot; je uveden dvakrát</source>
        <translation>index &quot;%1&quot; is listed twice</translation>
    </message>
    <message>
        <source>index &quot;%1&quot; uvádí neznámé pole &quot;%2&quot;</source>
        <translation>index &quot;%1&quot; names an unknown field &quot;%2&quot;</translation>
    </message>
    <message>
        <source>neznámý výchozí index &quot;%1&quot;</source>
        <translation>unknown default index &quot;%1&quot;</translation>
    </message>
    <message>
        <source>chyba při zápisu nebo čtení souboru databáze</source>
        <translation>error writing or reading the database file</translation>
    </message>
    <message>
        <source>soubor databáze nelze otevřít</source>
        <translation>the database file cannot be opened</translation>
    </message>
    <message>
        <source>databázi lze jen číst</source>
        <translation>the database is read-only</translation>
    </message>
    <message>
        <source>chybí oprávnění</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>soubor databáze je poškozen</source>
        <translation>the database file is damaged</translation>
    </message>
    <message>
        <source>soubor není databáze programu</source>
        <translation>the file is not a database of this program</translation>
    </message>
    <message>
        <source>databázi používá jiný program</source>
        <translation>the database is used by another program</translation>
    </message>
    <message>
        <source>hodnota je příliš velká</source>
        <translation>the value is too large</translation>
    </message>
    <message>
        <source>hodnota porušuje omezení tabulky</source>
        <translation>the value violates a table constraint</translation>
    </message>
    <message>
        <source>chyba databáze %1 (%2)</source>
        <translation>database error %1 (%2)</translation>
    </message>
    <message>
        <source>složka databáze neexistuje</source>
        <translation>the database folder does not exist</translation>
    </message>
    <message>
        <source>do složky databáze nelze zapisovat (%1)</source>
        <translation>the database folder cannot be written to (%1)</translation>
    </message>
    <message>
        <source>soubor databáze nelze vytvořit</source>
        <translation>the database file cannot be created</translation>
    </message>
    <message>
        <source>v cestě ke složce databáze je soubor místo složky</source>
        <translation>the path to the database folder contains a file instead of a folder</translation>
    </message>
    <message>
        <source>na místě souboru databáze je složka</source>
        <translation>there is a folder in place of the database file</translation>
    </message>
    <message>
        <source>soubor %1 – %2</source>
        <translation>file %1 – %2</translation>
    </message>
    <message>
        <source>Databázi %1 nelze otevřít: %2.</source>
        <translation>Database %1 cannot be opened: %2.</translation>
    </message>
    <message>
        <source>Databáze není otevřena.</source>
        <translation>The database is not open.</translation>
    </message>
    <message>
        <source>databáze není otevřena</source>
        <translation>the database is not open</translation>
    </message>
    <message>
        <source>Do databáze %1 nelze zapisovat: %2</source>
        <translation>Database %1 cannot be written to: %2</translation>
    </message>
    <message>
        <source>Popis tabulky %1 nelze přečíst</source>
        <translation>The description of table %1 cannot be read</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze vyhledat</source>
        <translation>Cannot look up table %1</translation>
    </message>
    <message>
        <source>Tabulka %1 neexistuje</source>
        <translation>Table %1 does not exist</translation>
    </message>
    <message>
        <source>Popis tabulky %1 je poškozen</source>
        <translation>The description of table %1 is damaged</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze vytvořit</source>
        <translation>Table %1 cannot be created</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze vyprázdnit</source>
        <translation>Table %1 cannot be emptied</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze smazat</source>
        <translation>Cannot delete table %1</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze přejmenovat: neplatný název &quot;%2&quot;</source>
        <translation>Table %1 cannot be renamed: invalid name &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze přejmenovat: tabulka %2 již existuje</source>
        <translation>Table %1 cannot be renamed: table %2 already exists</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze přejmenovat</source>
        <translation>Table %1 cannot be renamed</translation>
    </message>
    <message>
        <source>Neprobíhá žádná transakce</source>
        <translation>No transaction is in progress</translation>
    </message>
    <message>
        <source>%1 není platná hodnota pole &quot;%2&quot;. Povolený rozsah je %3 až %4.</source>
        <translation>%1 is not a valid value of field &quot;%2&quot;. The allowed range is %3 to %4.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; není platná hodnota pole &quot;%3&quot; (%2)</source>
        <translation>&quot;%1&quot; is not a valid value of field &quot;%3&quot; (%2)</translation>
    </message>
    <message>
        <source>ano/ne</source>
        <translation>yes/no</translation>
    </message>
    <message>
        <source>text</source>
        <translation>text</translation>
    </message>
    <message>
        <source>Tabulka %1 není otevřena</source>
        <translation>Table %1 is not open</translation>
    </message>
    <message>
        <source>Tabulka %1 není v režimu úprav</source>
        <translation>Table %1 is not in edit mode</translation>
    </message>
    <message>
        <source>Tabulka %1 již neexistuje</source>
        <translation>Table %1 no longer exists</translation>
    </message>
    <message>
        <source>Tabulka %1</source>
        <translation>Table %1</translation>
    </message>
    <message>
        <source>Porušení klíče v tabulce %1</source>
        <translation>Key violation in table %1</translation>
    </message>
    <message>
        <source>Porušení klíče v tabulce %1, index %2</source>
        <translation>Key violation in table %1, index %2</translation>
    </message>
    <message>
        <source>Index %1 v tabulce %2 neexistuje</source>
        <translation>Index %1 does not exist in table %2</translation>
    </message>
    <message>
        <source>Tabulka %1 nemá zvolený index</source>
        <translation>Table %1 has no index selected</translation>
    </message>
    <message>
        <source>Nesprávný počet hodnot klíče pro index %1 tabulky %2</source>
        <translation>Wrong number of key values for index %1 of table %2</translation>
    </message>
    <message>
        <source>Tabulkou %1 nelze pohybovat, dokud běží její filtr</source>
        <translation>Table %1 cannot be navigated while its filter is running</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze číst</source>
        <translation>Table %1 cannot be read</translation>
    </message>
    <message>
        <source>Záznam tabulky %1 nebyl nalezen nebo byl mezitím změněn</source>
        <translation>The record of table %1 was not found or has been changed in the meantime</translation>
    </message>
    <message>
        <source>Otevřené tabulce %1 nelze změnit název</source>
        <translation>An open table %1 cannot be renamed</translation>
    </message>
    <message>
        <source>Databáze není otevřena</source>
        <translation>The database is not open</translation>
    </message>
    <message>
        <source>Tabulku %1 nelze otevřít: databáze není otevřena</source>
        <translation>Table %1 cannot be opened: the database is not open</translation>
    </message>
    <message>
        <source>Pole číslo %1 v tabulce %2 neexistuje</source>
        <translation>Field number %1 does not exist in table %2</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; v tabulce %2 neexistuje</source>
        <translation>Field &quot;%1&quot; does not exist in table %2</translation>
    </message>
    <message>
        <source>Záznam v tabulce %1 nebyl nalezen</source>
        <translation>The record was not found in table %1</translation>
    </message>
    <message>
        <source>Z prázdné tabulky %1 nelze mazat</source>
        <translation>Nothing can be deleted from the empty table %1</translation>
    </message>
    <message>
        <source>Ano</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ne</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Neplatné pole</source>
        <translation>Invalid field</translation>
    </message>
    <message>
        <source>&quot;%1&quot; není platné celé číslo</source>
        <translation>&quot;%1&quot; is not a valid integer</translation>
    </message>
    <message>
        <source>%1 není platné celé číslo</source>
        <translation>%1 is not a valid integer</translation>
    </message>
    <message>
        <source>&quot;%1&quot; není platné číslo</source>
        <translation>&quot;%1&quot; is not a valid number</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; nelze číst jako datum a čas</source>
        <translation>Field &quot;%1&quot; cannot be read as date and time</translation>
    </message>
    <message>
        <source>Neplatné pole v tabulce %1</source>
        <translation>Invalid field in table %1</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; není číselné</source>
        <translation>Field &quot;%1&quot; is not numeric</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; není typu ano/ne</source>
        <translation>Field &quot;%1&quot; is not of type yes/no</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; není celočíselné</source>
        <translation>Field &quot;%1&quot; is not an integer</translation>
    </message>
    <message>
        <source>Pole &quot;%1&quot; není datum a čas</source>
        <translation>Field &quot;%1&quot; is not date and time</translation>
    </message>
    <message>
        <source>%1 není platné datum a čas pro pole &quot;%2&quot;</source>
        <translation>%1 is not a valid date and time for field &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Tabulka %1 je právě upravována</source>
        <translation>Table %1 is being edited</translation>
    </message>
    <message>
        <source>není to soubor s naměřenými daty (je příliš velký)</source>
        <translation>it is not a data file (it is too large)</translation>
    </message>
    <message>
        <source>Soubor nelze přidat - nesouhlasí výrobní číslo!</source>
        <translation>The file cannot be added - the serial number does not match!</translation>
    </message>
    <message>
        <source>Soubor nelze přidat - nesouhlasí konfigurace!</source>
        <translation>The file cannot be added - the configuration does not match!</translation>
    </message>
    <message>
        <source>Soubor %1 není soubor s naměřenými daty: je kratší než jeho hlavička (%2 bajtů).</source>
        <translation>File %1 is not a data file: it is shorter than its header (%2 bytes).</translation>
    </message>
    <message>
        <source>Soubor s naměřenými daty %1 je poškozený: končí uprostřed stránky dat (bajt %2). %3</source>
        <translation>Data file %1 is damaged: it ends in the middle of a data page (byte %2). %3</translation>
    </message>
    <message>
        <source>Data před tímto místem byla načtena.</source>
        <translation>The data before this point has been loaded.</translation>
    </message>
    <message>
        <source>Před tímto místem nejsou žádná data.</source>
        <translation>There is no data before this point.</translation>
    </message>
    <message>
        <source>obrázek se nepodařilo vytvořit</source>
        <translation>the image could not be created</translation>
    </message>
    <message>
        <source>Schránku nelze otevřít.</source>
        <translation>The clipboard cannot be opened.</translation>
    </message>
    <message>
        <source>soubor je pro nastavení grafu příliš velký</source>
        <translation>the file is too large for graph settings</translation>
    </message>
    <message>
        <source>2.osa</source>
        <translation>2nd axis</translation>
    </message>
    <message>
        <source>Dosavadní soubor zůstal beze změny.</source>
        <translation>The existing file was left unchanged.</translation>
    </message>
    <message>
        <source>Soubor nebyl vytvořen.</source>
        <translation>The file was not created.</translation>
    </message>
    <message>
        <source>Soubor s naměřenými daty %1 je poškozený: končí uprostřed stránky dat (bajt %2).</source>
        <translation>The measured data file %1 is damaged: it ends in the middle of a data page (byte %2).</translation>
    </message>
    <message>
        <source> Export do dBase nebyl proveden, do souboru %1 nebylo nic zapsáno.</source>
        <translation> The dBase export was not performed; nothing was written to the file %1.</translation>
    </message>
    <message>
        <source>příliš mnoho sloupců</source>
        <translation>too many columns</translation>
    </message>
    <message>
        <source>Soubor není otevřen.</source>
        <translation>The file is not open.</translation>
    </message>
    <message>
        <source>Žádný aktuální záznam.</source>
        <translation>No current record.</translation>
    </message>
    <message>
        <source>Pole %1 neexistuje.</source>
        <translation>Field %1 does not exist.</translation>
    </message>
    <message>
        <source>Příliš mnoho polí (%1, nejvýše %2).</source>
        <translation>Too many fields (%1, at most %2).</translation>
    </message>
    <message>
        <source>Neznámý typ pole %1.</source>
        <translation>Unknown field type %1.</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Čas</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Výpadek</source>
        <translation>Outage</translation>
    </message>
    <message>
        <source>CSV soubory (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Přípona souboru s exportovanými daty má být *.csv,&#xd;
přejete si doplnit správnou příponu?</source>
        <translation>The extension of the exported data file should be *.csv,&#xd;
do you want to add the correct extension?</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Probíhá export analogových kanálů do CSV.</source>
        <translation>Exporting the analog channels to CSV.</translation>
    </message>
    <message>
        <source>Probíhá export binárních kanálů do CSV.</source>
        <translation>Exporting the on/off channels to CSV.</translation>
    </message>
    <message>
        <source>Uložit jako – soubor binárních kanálů</source>
        <translation>Save as – binary channel file</translation>
    </message>
    <message>
        <source>DBF soubory (*.dbf)</source>
        <translation>DBF files (*.dbf)</translation>
    </message>
    <message>
        <source>Přípona souboru s exportovanými daty má být *.dbf,&#xd;
přejete si doplnit správnou příponu?</source>
        <translation>The extension of the exported data file should be *.dbf,&#xd;
do you want to add the correct extension?</translation>
    </message>
    <message>
        <source>Probíhá export analogových kanálů do dbf.</source>
        <translation>Exporting analog channels to dbf.</translation>
    </message>
    <message>
        <source>Probíhá export binárních kanálů do dbf.</source>
        <translation>Exporting binary channels to dbf.</translation>
    </message>
    <message>
        <source>Go to Page Number</source>
        <translation>Go to Page Number</translation>
    </message>
    <message>
        <source>Číslo strany</source>
        <translation>Page number</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Sloupce tabulky se při zvolených okrajích a písmu na stránku nevejdou.</source>
        <translation>The table columns do not fit on the page with the selected margins and font.</translation>
    </message>
    <message>
        <source>Sepnuto</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Rozepnuto</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>PROTOKOL O MĚŘENÍ</source>
        <translation>MEASUREMENT PROTOCOL</translation>
    </message>
    <message>
        <source> - STATISTICKÉ ÚDAJE</source>
        <translation> - STATISTICS</translation>
    </message>
    <message>
        <source>Období</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>od</source>
        <translation>from</translation>
    </message>
    <message>
        <source>do</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Měřené analogové kanály:</source>
        <translation>Measured analog channels:</translation>
    </message>
    <message>
        <source>Číslo     Popis      Jednotka  </source>
        <translation>Number    Description Unit  </translation>
    </message>
    <message>
        <source>Měřené binární kanály:</source>
        <translation>Measured binary channels:</translation>
    </message>
    <message>
        <source>Číslo     Popis   </source>
        <translation>Number    Description   </translation>
    </message>
    <message>
        <source>Na stránku se při zvolených okrajích a písmu nevejde žádný řádek tabulky.</source>
        <translation>No table row fits on the page with the selected margins and font.</translation>
    </message>
    <message>
        <source>Stránka</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Část</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>Datum a čas tisku:</source>
        <translation>Print date and time:</translation>
    </message>
    <message>
        <source>KONEC PROTOKOLU</source>
        <translation>END OF PROTOCOL</translation>
    </message>
    <message>
        <source>Soubor neobsahuje žádná data!</source>
        <translation>The file contains no data!</translation>
    </message>
    <message>
        <source>Probíhá příprava tisku!</source>
        <translation>Preparing to print!</translation>
    </message>
    <message>
        <source>Celá strana</source>
        <translation>Whole page</translation>
    </message>
    <message>
        <source>Šířka strany</source>
        <translation>Page width</translation>
    </message>
    <message>
        <source>Volitelně</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Náhled tisku</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>&amp;Tisk...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Tisk dokumentu</source>
        <translation>Print the document</translation>
    </message>
    <message>
        <source>&amp;Předchozí</source>
        <translation>Pre&amp;vious</translation>
    </message>
    <message>
        <source>Jdi na předchozí stránku</source>
        <translation>Go to the previous page</translation>
    </message>
    <message>
        <source>&amp;Následující</source>
        <translation>&amp;Next</translation>
    </message>
    <message>
        <source>Jdi na další stránku</source>
        <translation>Go to the next page</translation>
    </message>
    <message>
        <source>Zobrazení celé strany</source>
        <translation>Show the whole page</translation>
    </message>
    <message>
        <source>Zobrazení podle šířky stránky</source>
        <translation>Fit to page width</translation>
    </message>
    <message>
        <source>Nástroj pro zvětšování a zmenšování měřítka</source>
        <translation>Zoom in and out tool</translation>
    </message>
    <message>
        <source>Nástroj pro posun výřezu na obrazovce</source>
        <translation>Tool for moving the visible area on the screen</translation>
    </message>
    <message>
        <source>Zavřít okno náhledu</source>
        <translation>Close the preview window</translation>
    </message>
    <message>
        <source>Zobrazení aktuální stránky</source>
        <translation>Current page view</translation>
    </message>
    <message>
        <source>Jdi na první stránku</source>
        <translation>Go to the first page</translation>
    </message>
    <message>
        <source>Jdi na poslední stránku</source>
        <translation>Go to the last page</translation>
    </message>
    <message>
        <source>Jdi na stranu číslo ...</source>
        <translation>Go to page number ...</translation>
    </message>
    <message>
        <source>Číslo aktuální strany</source>
        <translation>Current page number</translation>
    </message>
    <message>
        <source>Hodnota zvětšení (100% = normální)</source>
        <translation>Zoom value (100% = normal)</translation>
    </message>
    <message>
        <source>Strana %1 z %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>printer not valid</source>
        <translation>printer not valid</translation>
    </message>
    <message>
        <source>printer without paper</source>
        <translation>printer without paper</translation>
    </message>
    <message>
        <source>Probíhá tisk na tiskárnu.</source>
        <translation>Printing to the printer.</translation>
    </message>
    <message>
        <source>Probíhá tisk do souboru %1.</source>
        <translation>Printing to the file %1.</translation>
    </message>
    <message>
        <source>Tisk byl uložen do souboru %1.</source>
        <translation>The print was saved to the file %1.</translation>
    </message>
    <message>
        <source>Tisk na tiskárnu %1 se nezdařil.</source>
        <translation>Printing to the printer %1 failed.</translation>
    </message>
    <message>
        <source>dokument PDF se nepodařilo vytvořit</source>
        <translation>the PDF document could not be created</translation>
    </message>
    <message>
        <source>Print range</source>
        <translation>Print range</translation>
    </message>
    <message>
        <source>Cíl tisku</source>
        <translation>Print target</translation>
    </message>
    <message>
        <source>&amp;Tiskárna</source>
        <translation>P&amp;rinter</translation>
    </message>
    <message>
        <source>(není nainstalována žádná tiskárna)</source>
        <translation>(no printer is installed)</translation>
    </message>
    <message>
        <source>&amp;Soubor PDF</source>
        <translation>PDF &amp;file</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>&amp;all</source>
        <translation>&amp;all</translation>
    </message>
    <message>
        <source>&amp;pages</source>
        <translation>&amp;pages</translation>
    </message>
    <message>
        <source>Od strany</source>
        <translation>From page</translation>
    </message>
    <message>
        <source>Do strany</source>
        <translation>To page</translation>
    </message>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Hodnota &quot;Od&quot; nemůže být větší než hodnota &quot;Do&quot;!</source>
        <translation>The &quot;From&quot; value cannot be greater than the &quot;To&quot; value!</translation>
    </message>
    <message>
        <source>Uložit tisk do souboru PDF</source>
        <translation>Save print to PDF file</translation>
    </message>
    <message>
        <source>Soubor %1 již existuje.&#xd;
Chcete ho přepsat?</source>
        <translation>The file %1 already exists.&#xd;
Do you want to overwrite it?</translation>
    </message>
    <message>
        <source>Nastavení okrajů pro tisk tabulky:</source>
        <translation>Margins for printing the table:</translation>
    </message>
    <message>
        <source>Vlevo:</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>Vpravo:</source>
        <translation>Right:</translation>
    </message>
    <message>
        <source>Nahoře:</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>Dole:</source>
        <translation>Bottom:</translation>
    </message>
    <message>
        <source>Font ...</source>
        <translation>Font ...</translation>
    </message>
    <message>
        <source>Úsporný tisk</source>
        <translation>Space-saving print</translation>
    </message>
    <message>
        <source>Tisk na šířku</source>
        <translation>Landscape printing</translation>
    </message>
    <message>
        <source>soubor je pro šablonu tisku příliš velký</source>
        <translation>the file is too large for a print template</translation>
    </message>
    <message>
        <source>Výběr hodnot pro tisk a export</source>
        <translation>Select values for print and export</translation>
    </message>
    <message>
        <source>Kanály, které se nebudou tisknout</source>
        <translation>Channels that will not be printed</translation>
    </message>
    <message>
        <source>Kanály vybrané pro tisk</source>
        <translation>Channels selected for printing</translation>
    </message>
    <message>
        <source>Přesunout vybrané kanály do tisku</source>
        <translation>Move the selected channels to the print</translation>
    </message>
    <message>
        <source>Přesunout všechny kanály do tisku</source>
        <translation>Move all channels to the print</translation>
    </message>
    <message>
        <source>Vyřadit vybrané kanály z tisku</source>
        <translation>Remove the selected channels from the print</translation>
    </message>
    <message>
        <source>Vyřadit všechny kanály z tisku</source>
        <translation>Remove all channels from the print</translation>
    </message>
    <message>
        <source>Začátek tisku</source>
        <translation>Print from</translation>
    </message>
    <message>
        <source>Konec tisku</source>
        <translation>Print to</translation>
    </message>
    <message>
        <source>Začátek tisku:</source>
        <translation>Print from:</translation>
    </message>
    <message>
        <source>Konec tisku:</source>
        <translation>Print to:</translation>
    </message>
    <message>
        <source>Tabulka naměřených hodnot</source>
        <translation>Table of measured values</translation>
    </message>
    <message>
        <source>Přehled parametrů záznamu tohoto souboru</source>
        <translation>Overview of the recording parameters of this file</translation>
    </message>
    <message>
        <source>Výpadky měření</source>
        <translation>Measurement outages</translation>
    </message>
    <message>
        <source>Seznam výpadků měření</source>
        <translation>List of measurement outages</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Export naměřených údajů do formátu *.dbf</source>
        <translation>Export measured data to *.dbf format</translation>
    </message>
    <message>
        <source>Export do CSV</source>
        <translation>Export to CSV</translation>
    </message>
    <message>
        <source>Barevné rozlišení alarmů</source>
        <translation>Alarm color coding</translation>
    </message>
    <message>
        <source>Zapnutí/vypnutí barevného rozlišení alarmových stavů</source>
        <translation>Turn color coding of alarm states on/off</translation>
    </message>
    <message>
        <source>Synchronizace tabulek</source>
        <translation>Synchronize tables</translation>
    </message>
    <message>
        <source>Statistické údaje</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Nebyly zaznamenány žádné výpadky</source>
        <translation>No outages were recorded</translation>
    </message>
    <message>
        <source>Tabulka</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>Tabulka se připravuje ...</source>
        <translation>Preparing table ...</translation>
    </message>
    <message>
        <source>Parametry záznamu</source>
        <translation>Recording parameters</translation>
    </message>
    <message>
        <source>Jméno souboru:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>Ústředna:</source>
        <translation>Central unit:</translation>
    </message>
    <message>
        <source>Výrobní číslo:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>Měřené kanály</source>
        <translation>Measured channels</translation>
    </message>
    <message>
        <source>Číslo:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>Popis:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Alarm I:</source>
        <translation>Alarm I:</translation>
    </message>
    <message>
        <source>Alarm II:</source>
        <translation>Alarm II:</translation>
    </message>
    <message>
        <source>Aktivní při překročení směrem:</source>
        <translation>Active when crossed:</translation>
    </message>
    <message>
        <source>Dolů</source>
        <translation>Downward</translation>
    </message>
    <message>
        <source>Nahoru</source>
        <translation>Upward</translation>
    </message>
    <message>
        <source>Filtr proti zákmitům:</source>
        <translation>Debounce filter:</translation>
    </message>
    <message>
        <source>Zobrazení přírůstku:</source>
        <translation>Show increment:</translation>
    </message>
    <message>
        <source>Aktivní ve stavu:</source>
        <translation>Active in state:</translation>
    </message>
    <message>
        <source>Kontakt rozepnut (log. 0)</source>
        <translation>Contact open (log. 0)</translation>
    </message>
    <message>
        <source>Kontakt sepnut (log. 1)</source>
        <translation>Contact closed (log. 1)</translation>
    </message>
    <message>
        <source>Neaktivní</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>Statistic data</source>
        <translation>Statistic data</translation>
    </message>
    <message>
        <source>Analog channels</source>
        <translation>Analog channels</translation>
    </message>
    <message>
        <source>Binary channels</source>
        <translation>Binary channels</translation>
    </message>
    <message>
        <source>Interval: from</source>
        <translation>Interval: from</translation>
    </message>
    <message>
        <source>Začátek intervalu</source>
        <translation>Interval start</translation>
    </message>
    <message>
        <source>Konec intervalu</source>
        <translation>Interval end</translation>
    </message>
    <message>
        <source>&amp;Recalculate</source>
        <translation>&amp;Recalculate</translation>
    </message>
    <message>
        <source>Actualize values after interval changing</source>
        <translation>Actualize values after interval changing</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Print statistic data</source>
        <translation>Print statistic data</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Close window</translation>
    </message>
    <message>
        <source>Minimum</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Průměr</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>Směrodatná odchylka</source>
        <translation>Std. deviation</translation>
    </message>
    <message>
        <source>Počet měření</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Log. 0</source>
        <translation>Log. 0</translation>
    </message>
    <message>
        <source>Log. 1</source>
        <translation>Log. 1</translation>
    </message>
    <message>
        <source>den</source>
        <translation>day</translation>
    </message>
    <message>
        <source>dny</source>
        <translation>days</translation>
    </message>
    <message>
        <source>dnů</source>
        <translation>days</translation>
    </message>
    <message>
        <source>hod</source>
        <translation>h</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>sek</source>
        <translation>s</translation>
    </message>
    <message>
        <source>První chybějící měření</source>
        <translation>First missing measurement</translation>
    </message>
    <message>
        <source>První měření po výpadku</source>
        <translation>First measurement after outage</translation>
    </message>
    <message>
        <source>Začátek výpadku</source>
        <translation>Outage start</translation>
    </message>
    <message>
        <source>Konec výpadku</source>
        <translation>Outage end</translation>
    </message>
    <message>
        <source>Analogové kanály</source>
        <translation>Analog channels</translation>
    </message>
    <message>
        <source>Binární kanály</source>
        <translation>Binary channels</translation>
    </message>
    <message>
        <source>Nastavení akustické signalizace</source>
        <translation>Audible signal settings</translation>
    </message>
    <message>
        <source>Signalizace okamžiku měření</source>
        <translation>Beep at each measurement</translation>
    </message>
    <message>
        <source>Signalizace přeplnění paměti</source>
        <translation>Memory full signal</translation>
    </message>
    <message>
        <source>Interní signalizace alarmu</source>
        <translation>Internal alarm signal</translation>
    </message>
    <message>
        <source>Externí signalizace alarmu</source>
        <translation>External alarm signal</translation>
    </message>
    <message>
        <source>Nastavení času a data v ústředně</source>
        <translation>Set the unit time and date</translation>
    </message>
    <message>
        <source>Chybné zadání data!</source>
        <translation>Invalid date!</translation>
    </message>
    <message>
        <source>Skříň</source>
        <translation>Enclosure</translation>
    </message>
    <message>
        <source>Malá (220 x 180 x 90)</source>
        <translation>Small (220 x 180 x 90)</translation>
    </message>
    <message>
        <source>Velká (250 x 320 x 110)</source>
        <translation>Large (250 x 320 x 110)</translation>
    </message>
    <message>
        <source>Anglicky</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Archív</source>
        <translation>Archive</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Poznámka :</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Archiv pamětí ústředny se nepodařilo uložit:</source>
        <translation>The unit memory archive could not be saved:</translation>
    </message>
    <message>
        <source>Přejete si uložit tiskový report do souboru ?</source>
        <translation>Do you want to save the print report to a file?</translation>
    </message>
    <message>
        <source>Není co uložit.</source>
        <translation>Nothing to save.</translation>
    </message>
    <message>
        <source>soubor nevznikl nebo je prázdný</source>
        <translation>the file was not created or is empty</translation>
    </message>
    <message>
        <source>Šablona tisku nebyla nalezena:</source>
        <translation>Print template not found:</translation>
    </message>
    <message>
        <source>Hodnotu &apos;%1&apos; nelze použít: pole „%2“ nepřijímá znaky %3, které ústředna neuloží.</source>
        <translation>Value &apos;%1&apos; cannot be used: field “%2” does not accept the characters %3, which the unit cannot store.</translation>
    </message>
    <message>
        <source>Adresa TCP/IP:</source>
        <translation>TCP/IP address:</translation>
    </message>
    <message>
        <source>Modem:</source>
        <translation>Modem:</translation>
    </message>
    <message>
        <source>Sériový port: COM</source>
        <translation>Serial port: COM</translation>
    </message>
    <message>
        <source>Identifikace ústředny</source>
        <translation>Unit identification</translation>
    </message>
    <message>
        <source>Jméno ústředny:</source>
        <translation>Unit name:</translation>
    </message>
    <message>
        <source>Typ:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>Paměť</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Kapacita:</source>
        <translation>Capacity:</translation>
    </message>
    <message>
        <source>Zaplnění:</source>
        <translation>Used:</translation>
    </message>
    <message>
        <source>Záznam</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Perioda: </source>
        <translation>Period: </translation>
    </message>
    <message>
        <source>Typ záznamu</source>
        <translation>Recording type</translation>
    </message>
    <message>
        <source>Cyklický</source>
        <translation>Cyclic</translation>
    </message>
    <message>
        <source>Necyklický</source>
        <translation>Non-cyclic</translation>
    </message>
    <message>
        <source>Čas a datum</source>
        <translation>Time and date</translation>
    </message>
    <message>
        <source>&amp;Nastavení</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>Čas a &amp;datum</source>
        <translation>Time and &amp;date</translation>
    </message>
    <message>
        <source>hod.</source>
        <translation>h</translation>
    </message>
    <message>
        <source>min.</source>
        <translation>min</translation>
    </message>
    <message>
        <source>sek.</source>
        <translation>s</translation>
    </message>
    <message>
        <source>neosazen</source>
        <translation>not fitted</translation>
    </message>
    <message>
        <source>Testuje se</source>
        <translation>Tested</translation>
    </message>
    <message>
        <source>Netestuje se</source>
        <translation>Not tested</translation>
    </message>
    <message>
        <source>Konfigurace ústředny</source>
        <translation>Unit configuration</translation>
    </message>
    <message>
        <source>Záznamová ústředna </source>
        <translation>Recording unit </translation>
    </message>
    <message>
        <source>Výrobní číslo :</source>
        <translation>Serial number :</translation>
    </message>
    <message>
        <source>Název :</source>
        <translation>Name :</translation>
    </message>
    <message>
        <source>Záznam :</source>
        <translation>Recording :</translation>
    </message>
    <message>
        <source>RAM :</source>
        <translation>RAM :</translation>
    </message>
    <message>
        <source>Interval :</source>
        <translation>Interval :</translation>
    </message>
    <message>
        <source>Mod :</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Adresa 485 :</source>
        <translation>485 address :</translation>
    </message>
    <message>
        <source>CTS :</source>
        <translation>CTS :</translation>
    </message>
    <message>
        <source>Verze programu :</source>
        <translation>Firmware version :</translation>
    </message>
    <message>
        <source>Kanál</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Zavedení vstupních modulů</source>
        <translation>Input module installation</translation>
    </message>
    <message>
        <source>Vybrat vše</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Zrušit výběr</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>Invertovat výběr</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Zavést označené vstupy</source>
        <translation>Install selected inputs</translation>
    </message>
    <message>
        <source>Probíhá zavádění vstupů ...</source>
        <translation>Installing inputs ...</translation>
    </message>
    <message>
        <source>Nebyl zaveden žádný vstupní modul.&#xd;
Nastavení ústředny ani naměřená data nebyla změněna.</source>
        <translation>No input module was installed.&#xd;
Neither the unit settings nor the measured data were changed.</translation>
    </message>
    <message>
        <source>Alarm I.</source>
        <translation>Alarm I</translation>
    </message>
    <message>
        <source>Alarm II.</source>
        <translation>Alarm II</translation>
    </message>
    <message>
        <source> (uchovala by hysterezi %1)</source>
        <translation> (it would keep hysteresis %1)</translation>
    </message>
    <message>
        <source>Hodnotu &apos;%1&apos; nelze použít: pole „%2“ přijímá při hysterezi %3 jen hodnotu, u které ji ústředna uchová%4.</source>
        <translation>Value &apos;%1&apos; cannot be used: with hysteresis %3, field “%2” accepts only a value at which the unit keeps that hysteresis%4.</translation>
    </message>
    <message>
        <source>Hodnota</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Hodnotu &apos;%1&apos; nelze použít: pole „%2“ přijímá při hodnotě alarmu %3 jen hysterezi, kterou ústředna uchová%4.</source>
        <translation>Value &apos;%1&apos; cannot be used: with alarm value %3, field “%2” accepts only a hysteresis that the unit can keep%4.</translation>
    </message>
    <message>
        <source>Hystereze</source>
        <translation>Hysteresis</translation>
    </message>
    <message>
        <source>Nastavení kanálů</source>
        <translation>Channel settings</translation>
    </message>
    <message>
        <source>Popis kanálu</source>
        <translation>Channel description</translation>
    </message>
    <message>
        <source>Jednotka</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Text pro rozepnutý vstup</source>
        <translation>Text for open input</translation>
    </message>
    <message>
        <source>Text pro sepnutý vstup</source>
        <translation>Text for closed input</translation>
    </message>
    <message>
        <source>Přepínání mezi kanály</source>
        <translation>Switch between channels</translation>
    </message>
    <message>
        <source>Jednotka:</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>Kanál:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>Popis kanálu:</source>
        <translation>Channel description:</translation>
    </message>
    <message>
        <source>Počet desetinných míst:</source>
        <translation>Decimal places:</translation>
    </message>
    <message>
        <source>Počet desetinných míst</source>
        <translation>Decimal places</translation>
    </message>
    <message>
        <source>Vstupní rozsah od</source>
        <translation>Input range from</translation>
    </message>
    <message>
        <source>Čítací vstup</source>
        <translation>Counter input</translation>
    </message>
    <message>
        <source>Přiřazení relé</source>
        <translation>Relay assignment</translation>
    </message>
    <message>
        <source>Zpoždění alarmu:</source>
        <translation>Alarm delay:</translation>
    </message>
    <message>
        <source>Zpoždění alarmu [s]</source>
        <translation>Alarm delay [s]</translation>
    </message>
    <message>
        <source>Hodnota:</source>
        <translation>Value:</translation>
    </message>
    <message>
        <source>Hystereze:</source>
        <translation>Hysteresis:</translation>
    </message>
    <message>
        <source>Akustická signalizace:</source>
        <translation>Audible signal:</translation>
    </message>
    <message>
        <source>Alarm povolen</source>
        <translation>Alarm enabled</translation>
    </message>
    <message>
        <source>Alarm aktivní</source>
        <translation>Alarm active</translation>
    </message>
    <message>
        <source>Při rozepnutém vstupu (log.0)</source>
        <translation>When input open (log.0)</translation>
    </message>
    <message>
        <source>Při sepnutém vstupu (log.1)</source>
        <translation>When input closed (log.1)</translation>
    </message>
    <message>
        <source>Naměřené hodnotě</source>
        <translation>Measured value</translation>
    </message>
    <message>
        <source>bod</source>
        <translation>point</translation>
    </message>
    <message>
        <source>Naměřená hodnota</source>
        <translation>Measured value</translation>
    </message>
    <message>
        <source>bude odpovídat hodnota</source>
        <translation>will correspond to value</translation>
    </message>
    <message>
        <source>Odpovídající hodnota</source>
        <translation>Corresponding value</translation>
    </message>
    <message>
        <source>Binární vstup</source>
        <translation>Binary input</translation>
    </message>
    <message>
        <source>Text pro rozepnutý vstup nebo logickou úroveň  0:</source>
        <translation>Text for open input or logic level  0:</translation>
    </message>
    <message>
        <source>Text pro sepnutý vstup nebo logickou úroveň  1:</source>
        <translation>Text for closed input or logic level  1:</translation>
    </message>
    <message>
        <source>Přepočítací konstanta:</source>
        <translation>Conversion constant:</translation>
    </message>
    <message>
        <source>Přepočítací konstanta</source>
        <translation>Conversion constant</translation>
    </message>
    <message>
        <source>(pouze v záznamu)</source>
        <translation>(recording only)</translation>
    </message>
    <message>
        <source>Zobrazovat přírůstek:</source>
        <translation>Show increment:</translation>
    </message>
    <message>
        <source>Adresa zařízení (RS485):</source>
        <translation>Device address (RS485):</translation>
    </message>
    <message>
        <source>Adresa zařízení (RS485)</source>
        <translation>Device address (RS485)</translation>
    </message>
    <message>
        <source>Číslo vstupního kanálu:</source>
        <translation>Input channel number:</translation>
    </message>
    <message>
        <source>Číslo vstupního kanálu</source>
        <translation>Input channel number</translation>
    </message>
    <message>
        <source>Vícevstupé zařízení:</source>
        <translation>Multi-input device:</translation>
    </message>
    <message>
        <source>Maximální čekací doba [ms]</source>
        <translation>Maximum wait time [ms]</translation>
    </message>
    <message>
        <source>Maximální čekací doba:</source>
        <translation>Maximum wait time:</translation>
    </message>
    <message>
        <source>Komunikační rychlost:</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>Označení a desetinná místa</source>
        <translation>Labels and decimals</translation>
    </message>
    <message>
        <source>Označení</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>Uživatelská kalibrace</source>
        <translation>User calibration</translation>
    </message>
    <message>
        <source>Přepočet, filtr, režim</source>
        <translation>Scaling, filter, mode</translation>
    </message>
    <message>
        <source>Připojené zařízení</source>
        <translation>Connected device</translation>
    </message>
    <message>
        <source>Nastavení kanálů nelze otevřít bez kopie nastavení ústředny.</source>
        <translation>Channel settings cannot be opened without a copy of the unit settings.</translation>
    </message>
    <message>
        <source>Kód vstupu :</source>
        <translation>Input code :</translation>
    </message>
    <message>
        <source>Typ :</source>
        <translation>Type :</translation>
    </message>
    <message>
        <source>Kód jednotky :</source>
        <translation>Unit code :</translation>
    </message>
    <message>
        <source>DP :</source>
        <translation>DP :</translation>
    </message>
    <message>
        <source>fixLo :</source>
        <translation>fixLo :</translation>
    </message>
    <message>
        <source>fixHi :</source>
        <translation>fixHi :</translation>
    </message>
    <message>
        <source>SetLo :</source>
        <translation>SetLo :</translation>
    </message>
    <message>
        <source>SetHi :</source>
        <translation>SetHi :</translation>
    </message>
    <message>
        <source>Al 1 :</source>
        <translation>Al 1 :</translation>
    </message>
    <message>
        <source>Al 2 :</source>
        <translation>Al 2 :</translation>
    </message>
    <message>
        <source>Hyst 1 :</source>
        <translation>Hyst 1 :</translation>
    </message>
    <message>
        <source>Hyst 2 :</source>
        <translation>Hyst 2 :</translation>
    </message>
    <message>
        <source>CalLo :</source>
        <translation>CalLo :</translation>
    </message>
    <message>
        <source>CalHi :</source>
        <translation>CalHi :</translation>
    </message>
    <message>
        <source>Zdroj :</source>
        <translation>Source :</translation>
    </message>
    <message>
        <source>Nelin :</source>
        <translation>Nonlin :</translation>
    </message>
    <message>
        <source>ADC :</source>
        <translation>ADC :</translation>
    </message>
    <message>
        <source>Test :</source>
        <translation>Test :</translation>
    </message>
    <message>
        <source>Auto kalibrace :</source>
        <translation>Auto calibration :</translation>
    </message>
    <message>
        <source>Záruka CZ :</source>
        <translation>Warranty CZ :</translation>
    </message>
    <message>
        <source>Záruka EN :</source>
        <translation>Warranty EN :</translation>
    </message>
    <message>
        <source>Štítek CZ :</source>
        <translation>Label CZ :</translation>
    </message>
    <message>
        <source>Štítek EN :</source>
        <translation>Label EN :</translation>
    </message>
    <message>
        <source>PopisHi :</source>
        <translation>DescHi :</translation>
    </message>
    <message>
        <source>PopisLo :</source>
        <translation>DescLo :</translation>
    </message>
    <message>
        <source>PopisLo1 :</source>
        <translation>DescLo1 :</translation>
    </message>
    <message>
        <source>PopisLo2 :</source>
        <translation>DescLo2 :</translation>
    </message>
    <message>
        <source>Seřadit podle</source>
        <translation>Sort by</translation>
    </message>
    <message>
        <source>Kód vstupu</source>
        <translation>Input code</translation>
    </message>
    <message>
        <source>České popisy</source>
        <translation>Czech descriptions</translation>
    </message>
    <message>
        <source>Anglické popisy</source>
        <translation>English descriptions</translation>
    </message>
    <message>
        <source>Načíst ze souboru</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>Uložit do souboru</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>Použít</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Nový vstup</source>
        <translation>New input</translation>
    </message>
    <message>
        <source>Smazat vstup</source>
        <translation>Delete input</translation>
    </message>
    <message>
        <source>Konstant data file (*.kdt)</source>
        <translation>Constants data file (*.kdt)</translation>
    </message>
    <message>
        <source>Kód vstupu, který se snažíte uložit již existuje.&#xd;
Pokud chcete vytvořit nový vstup s aktuálními parametry,&#xd;
změňte kód vstupu, jeho číslo a až poté stiskněte tlačítko&#xd;
pro přidání nového vstupu.</source>
        <translation>The input code you are trying to save already exists.&#xd;
If you want to create a new input with the current parameters,&#xd;
change the input code and its number first, and only then press the button&#xd;
for adding a new input.</translation>
    </message>
    <message>
        <source>Opravdu si přejete smazat vstup z databáze ?</source>
        <translation>Do you really want to delete the input from the database?</translation>
    </message>
    <message>
        <source>Soubor %s nenalezen !</source>
        <translation>File %s not found!</translation>
    </message>
    <message>
        <source>soubor je pro soubor konstant příliš velký</source>
        <translation>the file is too large for a constants file</translation>
    </message>
    <message>
        <source>Nelze načíst data ze souboru !&#xd;
Soubor je poškozen, nebo je v nepodporované verzi !</source>
        <translation>Cannot load data from the file!&#xd;
The file is damaged or in an unsupported version!</translation>
    </message>
    <message>
        <source>Vstupní modul na kanále %1 má chybné kalibrační body.&#xd;
Tento vstupní modul nebude zaveden !</source>
        <translation>The input module on channel %1 has invalid calibration points.&#xd;
This input module will not be installed!</translation>
    </message>
    <message>
        <source>Program nenalezl konstanty pro vstupní modul číslo %d.&#xd;
Tento vstupní modul nebude zaveden !</source>
        <translation>The program found no constants for input module number %d.&#xd;
This input module will not be installed!</translation>
    </message>
    <message>
        <source>Interval záznamu </source>
        <translation>Recording interval </translation>
    </message>
    <message>
        <source>(binární)</source>
        <translation>(binary)</translation>
    </message>
    <message>
        <source>1 s</source>
        <translation>1 s</translation>
    </message>
    <message>
        <source>2 s</source>
        <translation>2 s</translation>
    </message>
    <message>
        <source>5 s</source>
        <translation>5 s</translation>
    </message>
    <message>
        <source>10 s</source>
        <translation>10 s</translation>
    </message>
    <message>
        <source>15 s</source>
        <translation>15 s</translation>
    </message>
    <message>
        <source>30 s</source>
        <translation>30 s</translation>
    </message>
    <message>
        <source>1 min</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>2 min</source>
        <translation>2 min</translation>
    </message>
    <message>
        <source>5 min</source>
        <translation>5 min</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>15 min</source>
        <translation>15 min</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>1 hod</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>2 hod</source>
        <translation>2 h</translation>
    </message>
    <message>
        <source>3 hod</source>
        <translation>3 h</translation>
    </message>
    <message>
        <source>4 hod</source>
        <translation>4 h</translation>
    </message>
    <message>
        <source>6 hod</source>
        <translation>6 h</translation>
    </message>
    <message>
        <source>8 hod</source>
        <translation>8 h</translation>
    </message>
    <message>
        <source>12 hod</source>
        <translation>12 h</translation>
    </message>
    <message>
        <source>24 hod</source>
        <translation>24 h</translation>
    </message>
    <message>
        <source>Selftest</source>
        <translation>Self-test</translation>
    </message>
    <message>
        <source>Hodnoty napětí:</source>
        <translation>Voltages:</translation>
    </message>
    <message>
        <source>Ústředna odpověděla na selftest neplatnými hodnotami.</source>
        <translation>The unit answered the self-test with invalid values.</translation>
    </message>
    <message>
        <source>Pracovní tabulky nejsou otevřeny.</source>
        <translation>The work tables are not open.</translation>
    </message>
    <message>
        <source>Všechny naměřené údaje z paměti měřicí ústředny</source>
        <translation>All measured data in the unit memory</translation>
    </message>
    <message>
        <source>budou vymazány. Pokračovat?</source>
        <translation>will be erased. Continue?</translation>
    </message>
    <message>
        <source>Upřesnění</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Zadejte popis vstupu :</source>
        <translation>Enter the input description:</translation>
    </message>
    <message>
        <source>Zadejte horní hranici rozsahu</source>
        <translation>Enter the upper limit of the range</translation>
    </message>
    <message>
        <source>Horní hranice rozsahu</source>
        <translation>Upper range limit</translation>
    </message>
    <message>
        <source>Použít pro všechny následující vstupy stejného typu</source>
        <translation>Use for all following inputs of the same type</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Nastavení zobrazení kanálů</source>
        <translation>Channel display settings</translation>
    </message>
    <message>
        <source>Zobrazit</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>2. osa</source>
        <translation>2nd axis</translation>
    </message>
    <message>
        <source>Barva</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Má se tento kanál objevit v grafu?</source>
        <translation>Should this channel appear in the graph?</translation>
    </message>
    <message>
        <source>Přiřadit tento kanál ke druhé svislé ose?</source>
        <translation>Assign this channel to the second vertical axis?</translation>
    </message>
    <message>
        <source>Nastavení barvy křivky pro tento kanál</source>
        <translation>Set the curve color for this channel</translation>
    </message>
    <message>
        <source>Displej</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Kanály mají výchozí barvy a jejich změny se neuloží.</source>
        <translation>The channels have default colors and their changes will not be saved.</translation>
    </message>
    <message>
        <source>Vlastnosti grafu</source>
        <translation>Graph properties</translation>
    </message>
    <message>
        <source>Kopírovat do schránky</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>Uložit bitmapu</source>
        <translation>Save bitmap</translation>
    </message>
    <message>
        <source>&amp;Excel</source>
        <translation>&amp;Excel</translation>
    </message>
    <message>
        <source>Osa X</source>
        <translation>X axis</translation>
    </message>
    <message>
        <source>Zúžit</source>
        <translation>Narrow</translation>
    </message>
    <message>
        <source>Rozšířit</source>
        <translation>Widen</translation>
    </message>
    <message>
        <source>Osa Y</source>
        <translation>Y axis</translation>
    </message>
    <message>
        <source>2. Osa Y</source>
        <translation>2nd Y axis</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>Založit &amp;nový sešit</source>
        <translation>Create &amp;new workbook</translation>
    </message>
    <message>
        <source>Použít &amp;aktuální sešit</source>
        <translation>Use &amp;active workbook</translation>
    </message>
    <message>
        <source>Otevřít z &amp;disku</source>
        <translation>Open from &amp;disk</translation>
    </message>
    <message>
        <source>Řádkový výpis</source>
        <translation>Row listing</translation>
    </message>
    <message>
        <source>Graf</source>
        <translation>Graph</translation>
    </message>
    <message>
        <source>Zobrazovat alarmy</source>
        <translation>Show alarms</translation>
    </message>
    <message>
        <source>Přiřazení barev</source>
        <translation>Color assignment</translation>
    </message>
    <message>
        <source>The graph loading has no graphs, state or data module</source>
        <translation>The graph loading has no graphs, state or data module</translation>
    </message>
    <message>
        <source>Index pole je mimo rozsah.</source>
        <translation>Array index out of range.</translation>
    </message>
    <message>
        <source>Soubor neobsahuje stavy dvoustavových kanálů, graf nelze zobrazit.</source>
        <translation>The file contains no states of on/off channels; the graph cannot be shown.</translation>
    </message>
    <message>
        <source>Soubor neobsahuje data událostí (chybí sloupce %1).</source>
        <translation>The file contains no event data (columns %1 are missing).</translation>
    </message>
    <message>
        <source>Jméno souboru</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Sešit Excel (*.xls)</source>
        <translation>Excel workbook (*.xls)</translation>
    </message>
    <message>
        <source>Chyba při otevírání souboru!</source>
        <translation>Error opening the file!</translation>
    </message>
    <message>
        <source>Chyba při otevírání sešitu!</source>
        <translation>Error opening the workbook!</translation>
    </message>
    <message>
        <source>Chyba při vytváření sešitu!</source>
        <translation>Error creating the workbook!</translation>
    </message>
    <message>
        <source>Na tomto počítači není aplikace Excel přítomna, nebo není správně nainstalována!</source>
        <translation>Excel is not present on this computer or is not installed correctly!</translation>
    </message>
    <message>
        <source>Nastavení grafu</source>
        <translation>Graph settings</translation>
    </message>
    <message>
        <source>Zobrazovat v grafu</source>
        <translation>Show in graph</translation>
    </message>
    <message>
        <source>2. osa Y</source>
        <translation>2nd Y axis</translation>
    </message>
    <message>
        <source>Barva ...</source>
        <translation>Color ...</translation>
    </message>
    <message>
        <source>Výběr pro tisk</source>
        <translation>Select for print</translation>
    </message>
    <message>
        <source>Chcete tisknout graf nebo tabulku?</source>
        <translation>Do you want to print the graph or the table?</translation>
    </message>
    <message>
        <source>Nastavení parametrů pro tisk grafu</source>
        <translation>Graph print settings</translation>
    </message>
    <message>
        <source>Rozsah tisku</source>
        <translation>Print range</translation>
    </message>
    <message>
        <source>Celý průběh</source>
        <translation>Whole recording</translation>
    </message>
    <message>
        <source>Na obrazovce</source>
        <translation>On screen</translation>
    </message>
    <message>
        <source>Od - do:</source>
        <translation>From - to:</translation>
    </message>
    <message>
        <source>Od</source>
        <translation>From</translation>
    </message>
    <message>
        <source>Do</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Nastavená velikost stránky:</source>
        <translation>Time per page:</translation>
    </message>
    <message>
        <source>Nastavená velikost stránky</source>
        <translation>Time per page</translation>
    </message>
    <message>
        <source>minut</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>hodin</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>měsíců</source>
        <translation>months</translation>
    </message>
    <message>
        <source>Tloušťka čáry:</source>
        <translation>Line width:</translation>
    </message>
    <message>
        <source>Tloušťka čáry průběhů</source>
        <translation>Trace line width</translation>
    </message>
    <message>
        <source>Tloušťka čáry os</source>
        <translation>Axis line width</translation>
    </message>
    <message>
        <source>Tloušťka čáry mřížky</source>
        <translation>Grid line width</translation>
    </message>
    <message>
        <source>Tloušťka čáry alarmů</source>
        <translation>Alarm line width</translation>
    </message>
    <message>
        <source>Průběhy:</source>
        <translation>Traces:</translation>
    </message>
    <message>
        <source>Osy:</source>
        <translation>Axes:</translation>
    </message>
    <message>
        <source>Mřížka:</source>
        <translation>Grid:</translation>
    </message>
    <message>
        <source>Alarmy:</source>
        <translation>Alarms:</translation>
    </message>
    <message>
        <source>Měřítko</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Měřítko automaticky</source>
        <translation>Automatic scale</translation>
    </message>
    <message>
        <source>Měřítko ručně:</source>
        <translation>Manual scale:</translation>
    </message>
    <message>
        <source>Měřítko podle obrazovky</source>
        <translation>Scale as on screen</translation>
    </message>
    <message>
        <source>Minimum Y</source>
        <translation>Minimum Y</translation>
    </message>
    <message>
        <source>Maximum Y</source>
        <translation>Maximum Y</translation>
    </message>
    <message>
        <source>Minimum Y2</source>
        <translation>Minimum Y2</translation>
    </message>
    <message>
        <source>Maximum Y2</source>
        <translation>Maximum Y2</translation>
    </message>
    <message>
        <source>Kanály</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Všechny kanály najednou</source>
        <translation>All channels together</translation>
    </message>
    <message>
        <source>Jednotlivé kanály zvlášť</source>
        <translation>Each channel separately</translation>
    </message>
    <message>
        <source>Jednotlivé kanály s alarmy</source>
        <translation>Each channel with its alarms</translation>
    </message>
    <message>
        <source>Tisknout analogové kanály:</source>
        <translation>Print analog channels:</translation>
    </message>
    <message>
        <source>Tisknout binární kanály:</source>
        <translation>Print binary channels:</translation>
    </message>
    <message>
        <source>Okraje:</source>
        <translation>Margins:</translation>
    </message>
    <message>
        <source>Levý okraj</source>
        <translation>Left margin</translation>
    </message>
    <message>
        <source>Pravý okraj</source>
        <translation>Right margin</translation>
    </message>
    <message>
        <source>Horní okraj</source>
        <translation>Top margin</translation>
    </message>
    <message>
        <source>Dolní okraj</source>
        <translation>Bottom margin</translation>
    </message>
    <message>
        <source>Legenda:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Černobílý tisk:</source>
        <translation>Black and white print:</translation>
    </message>
    <message>
        <source>Obecné</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Druhá osa Y</source>
        <translation>Second Y axis</translation>
    </message>
    <message>
        <source>Titulek grafu</source>
        <translation>Graph title</translation>
    </message>
    <message>
        <source>Font...</source>
        <translation>Font...</translation>
    </message>
    <message>
        <source>Nastavení fontu pro titulek grafu</source>
        <translation>Font for the graph title</translation>
    </message>
    <message>
        <source>Vzdálenost titulku</source>
        <translation>Title distance</translation>
    </message>
    <message>
        <source>Vzdálenost titulku grafu od horní hrany grafu</source>
        <translation>Distance of the graph title from the top edge of the graph</translation>
    </message>
    <message>
        <source>Okraje</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>Horní</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Dolní</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Levý</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Pravý</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Barvy</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>Plocha</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Barva plochy grafu</source>
        <translation>Graph area color</translation>
    </message>
    <message>
        <source>Barva okrajů grafu</source>
        <translation>Color of the graph margins</translation>
    </message>
    <message>
        <source>Osy</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>Barva os grafu</source>
        <translation>Graph axis color</translation>
    </message>
    <message>
        <source>Mřížka</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Alarm 1</source>
        <translation>Alarm 1</translation>
    </message>
    <message>
        <source>Alarm 2</source>
        <translation>Alarm 2</translation>
    </message>
    <message>
        <source>Popisy os...</source>
        <translation>Axis labels...</translation>
    </message>
    <message>
        <source>Typ fontu pro popisy os</source>
        <translation>Font for axis labels</translation>
    </message>
    <message>
        <source>Značky na osách...</source>
        <translation>Tick labels...</translation>
    </message>
    <message>
        <source>Typ fontu pro značky na osách</source>
        <translation>Font for the axis tick labels</translation>
    </message>
    <message>
        <source>Plná</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>Čárkovaná</source>
        <translation>Dashed</translation>
    </message>
    <message>
        <source>Tloušťka čar</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>Zobrazovat osu</source>
        <translation>Show axis</translation>
    </message>
    <message>
        <source>Zobrazovat mřížku</source>
        <translation>Show grid</translation>
    </message>
    <message>
        <source>Vzdálenost popisu od osy</source>
        <translation>Axis label distance</translation>
    </message>
    <message>
        <source>Vzdálenost popisu značek od osy</source>
        <translation>Tick label distance from axis</translation>
    </message>
    <message>
        <source>Měřítko Automaticky</source>
        <translation>Automatic scale</translation>
    </message>
    <message>
        <source>Krok automaticky</source>
        <translation>Automatic step</translation>
    </message>
    <message>
        <source>Krok</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Popis osy</source>
        <translation>Axis label</translation>
    </message>
    <message>
        <source>jen číslo větší než 0</source>
        <translation>only a number greater than 0</translation>
    </message>
    <message>
        <source>Hodnota „%1“ musí být menší než hodnota „%2“!</source>
        <translation>The value “%1” must be less than the value “%2”!</translation>
    </message>
</context>
</TS>

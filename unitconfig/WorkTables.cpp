/*
 * Helpers shared by the configuration dialogs: one fetches a work table through a member pointer
 * and opens it when needed, one tests whether a row is being edited, and one asks for consent to
 * erase measured data and then checks the erase right.
 */
#include "unitconfig/WorkTables.h"

#include "core/AccessCheck.h"
#include "core/AppEnv.h"
#include "core/Errors.h"
#include "core/Prompts.h"
#include "data/DataUnit.h"
#include "data/Table.h"

Table &WorkTable(Table *TDataUnit::*member)
{
    // A missing data module and a null member both raise the same EKxError.
    Table *t = DataUnit ? DataUnit->*member : nullptr;
    if (!t)
        throw EKxError(Res("Pracovní tabulky nejsou otevřeny."));
    if (!t->isOpen())
        t->open();
    return *t;
}

bool IsEditing(const Table &t)
{
    return t.state() == TableState::Edit || t.state() == TableState::Insert;
}

EraseConsent AskToEraseMeasuredData(QWidget *parent)
{
    // Any answer other than Yes, including closing the box, counts as Declined; No is the default
    // button.
    if (Prompts().message(PromptKind::Warning, Res("Varování"),
                          Res("Všechny naměřené údaje z paměti měřicí ústředny") + QLatin1Char(' ')
                              + Res("budou vymazány. Pokračovat?"),
                          PbYes | PbNo | PbDefaultNo, parent)
        != PbYes)
        return EraseConsent::Declined;
    // The erase right is checked only after the user agrees, so the warning always comes first.
    if (!CheckAccess(AccessRight::EraseMemory, false))
        return EraseConsent::NoRight;
    return EraseConsent::Given;
}

// The address book: addresses the user sent to before and those in the fields, to tick as To or CC.
#include "studio/email/addressbook.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include "studio/email/mailer.h"
#include "studio/kit/imagebutton.h"

// Column indices shared by the header setup, the check boxes and chosen().
enum { COLUMN_ADDRESS = 0, COLUMN_TO = 1, COLUMN_CC = 2 };

// The To and CC names are added first, so their ticks and their typed spelling win over the
// remembered copies of the same address.
AddressBookDialog::AddressBookDialog(QWidget *owner, const QStringList &to, const QStringList &cc)
    : StudioDialog(owner) {
  setWindowTitle("Address Book");
  auto *label = new QLabel("Tick the people to send to. The list holds the addresses you sent to before.", this);
  label->setGeometry(11, 8, 398, 30);
  label->setWordWrap(true);
  table = new QTreeWidget(this);
  table->setGeometry(11, 40, 398, 230);
  table->setRootIsDecorated(false);
  table->setHeaderLabels({"Address", "To", "CC"});
  table->header()->setSectionResizeMode(COLUMN_ADDRESS, QHeaderView::Stretch);
  table->header()->setSectionResizeMode(COLUMN_TO, QHeaderView::Fixed);
  table->header()->setSectionResizeMode(COLUMN_CC, QHeaderView::Fixed);
  table->header()->resizeSection(COLUMN_TO, 44);
  table->header()->resizeSection(COLUMN_CC, 44);
  table->header()->setStretchLastSection(false);

  // Each new address is appended here exactly when its row is created, so an index in seen is also
  // that row's index in the table.
  QStringList seen;   // addresses, lower case
  auto add = [&](const QString &name, bool in_to, bool in_cc) {
    const QString address = email_resolve_address(name).toLower();
    // Names that do not resolve to an address get no row.
    if (address.isEmpty()) return;
    const int at = int(seen.indexOf(address));
    QTreeWidgetItem *item = at >= 0 ? table->topLevelItem(at) : new QTreeWidgetItem(table, {name.trimmed()});
    if (at < 0) {
      seen.append(address);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      item->setCheckState(COLUMN_TO, Qt::Unchecked);
      item->setCheckState(COLUMN_CC, Qt::Unchecked);
    }
    // Ticks are only ever set, never cleared, so an address that is in both To and CC is ticked in
    // both columns.
    if (in_to) item->setCheckState(COLUMN_TO, Qt::Checked);
    if (in_cc) item->setCheckState(COLUMN_CC, Qt::Checked);
  };
  for (const QString &name : to) add(name, true, false);
  for (const QString &name : cc) add(name, false, true);
  for (const QString &name : email_address_book()) add(name, false, false);
  if (table->topLevelItemCount() == 0) {
    auto *empty = new QTreeWidgetItem(table, {"No addresses yet: they are added when you send."});
    // Without flags the placeholder is not user-checkable, so chosen() never returns it.
    empty->setFlags(Qt::NoItemFlags);
  }

  setFixedSize(420, 280 + 50);
  place_button_row(this, dialogButton(11, 1), dialogButton(12, 2));
}

// Returns the row's text as typed, not the resolved address; EMAIL_CC picks the CC column and any
// other value picks To.
QStringList AddressBookDialog::chosen(int recipient_class) const {
  const int column = recipient_class == EMAIL_CC ? COLUMN_CC : COLUMN_TO;
  QStringList out;
  for (int i = 0; i < table->topLevelItemCount(); i++) {
    QTreeWidgetItem *item = table->topLevelItem(i);
    if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(column) == Qt::Checked)
      out.append(item->text(COLUMN_ADDRESS));
  }
  return out;
}

// Button 1 closes the dialog with 1 and every other button with 2; callers treat exec() == 1 as
// accepted.
void AddressBookDialog::onButton(int id) { done(id == 1 ? 1 : 2); }

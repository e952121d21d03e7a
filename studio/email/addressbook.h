// The address book: addresses the user sent to before and those in the fields, to tick as To or CC.
#pragma once

#include <QStringList>

#include "studio/kit/dialog.h"

class QTreeWidget;

class AddressBookDialog : public StudioDialog {
  Q_OBJECT
 public:
  // to and cc: the recipients now in the fields (ticked); the remembered addresses follow them.
  AddressBookDialog(QWidget *owner, const QStringList &to, const QStringList &cc);
  QStringList chosen(int recipient_class) const;   // EMAIL_TO or EMAIL_CC, in list order
  QTreeWidget *list() const { return table; }

 protected:
  void onButton(int id) override;

 private:
  QTreeWidget *table;
};

#pragma once

#include <QString>

// Copies a whole database, a file or a server's (see TADOConnection::DataSource), into another:
// every row of every table, each with its Id, and each table's count of Ids given so far, so
// that none is given again. The target is a new file (written aside and put in place only when
// complete), or a database on a server that is empty or has the tables without rows; all of it
// is written in one transaction. Raises DatabaseError (or StoreError) with a message for the
// user, and then leaves the target as it was.
void CopyDatabase(const QString& source, const QString& target);

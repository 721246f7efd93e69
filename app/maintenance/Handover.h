#pragma once

namespace vialdex {

class Form1;

// The database of Data1 let go so that its file can be copied or replaced,
// with what is needed to take it back where the user was (order and
// record) when the work that needed it failed.
class ReleasedDatabase {
public:
    explicit ReleasedDatabase(Form1 &form);
    // Opens the database again on the record that was current, with the
    // display refreshed. A database that cannot be opened is reported, as at
    // start-up.
    void takeBack();

private:
    Form1 &m_form;
    int m_position;
};

// The hand-over to a new instance of the program: starts Restart from the
// program folder and closes the main window, which ends this instance. When
// Restart cannot be started the user is told, and this instance takes its
// database back and goes on.
void restartProgram(Form1 &form, ReleasedDatabase &released);

} // namespace vialdex

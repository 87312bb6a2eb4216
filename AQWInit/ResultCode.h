// The result of a step of the restorer; it chooses the message shown at the end.
#pragma once

enum ResultCode {
    RESULT_SUCCESS = 0,
    RESULT_INVALID_PARAMETER = 1,
    RESULT_NOT_FOUND = 2,      // a value or key is missing
    RESULT_OPEN_FAILED = 3,    // a key could not be opened
    RESULT_DELETE_FAILED = 4,  // a key or value could not be deleted
    RESULT_RENAME_FAILED = 5,  // the help file could not be renamed
    RESULT_UNEXPECTED = 6,
};

#pragma once

class TDM;

// The open database of the program in the scratch folder, with its schema and the work tables the imports stage
// into; made once for the process. Each fuzz target leaves it as it found it (rolled back or emptied).
class TFuzzDatabase {
public:
    static TDM& Get();
};

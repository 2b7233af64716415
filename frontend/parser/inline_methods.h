// Inline methods: a method written with its body inside the class
// declaration. The member node stays in the class body; the routine node
// waits in inlineMethods until the class is reduced (rule 37), which names
// it after the class and puts it after the class node.
#pragma once

#include "lyngraph.h"
#include "parser/method_members.h"

// Where the parts of one of the eight forms stand on the right-hand side
// (0: the form has no such part).
struct InlineForm {
    int name;          // method_ref (a node) or, with parameters, name (a text)
    int parameters;    // parameter_list
    int parameterPos;  // the symbol the parameter-list node is positioned at
    int attributes;    // method_attributes
    int declarations;
    int body;          // opt_statements
};

// The four forms, for METHOD and CLASS METHOD alike: name, parameters,
// their position, attributes, declarations, body.
inline constexpr InlineForm kInlinePlain{2, 0, 0, 3, 0, 6};                     // 338, 349
inline constexpr InlineForm kInlineDeclarations{2, 0, 0, 3, 5, 7};              // 340, 351
inline constexpr InlineForm kInlineParameters{2, 4, 4, 6, 0, 9};                // 342, 353
inline constexpr InlineForm kInlineParametersDeclarations{2, 4, 2, 6, 8, 10};   // 344, 355

// The mark after the heading's line end: the body is a method body.
void BeginInlineMethodBody();

// The whole inline method of the given form: the member node becomes $$,
// the routine node joins inlineMethods.
void BuildInlineMethod(LData &yyval, LData *rhs, const InlineForm &form, const MethodMemberKinds &kinds);

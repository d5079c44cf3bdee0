#pragma once

// Deletes `object` through `destroy`, or, while another deletion runs on this thread, right after it: an object
// whose destructor releases the last reference to another, which releases the next, would otherwise go one
// level deeper into the stack for each, and a host can link objects, or nest arrays, in a chain of any length.
void DestroyInTurn(void* object, void (*destroy)(void*)) noexcept;

#pragma once

// Vector kernels are compiled for their instruction set function by function, lambdas included:
// GCC and clang both take the target attribute, while clang ignores GCC's target pragma. Each
// kernel runs only after the processor was found to have the set.
#define DORVEN_TARGET(features) __attribute__((target(features)))

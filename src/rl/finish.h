#pragma once
// Waiting for the graphics card: the batch is sent and every command given
// so far is carried out before this returns, so that work done a piece at a
// time can be timed with the card's share in it (a software renderer draws
// at the next flush, often at the swap, otherwise).
namespace rl {

// Sends the batch and waits for the card; without GL it only sends.
void rlFinish();

}  // namespace rl

/** A calm empty view for a route whose content is not part of this build. */
export function UnavailableView({ title, text }: { title: string; text: string }) {
  return (
    <div className="page-width empty-view">
      <h1 className="view-heading">{title}</h1>
      <p className="muted">{text}</p>
    </div>
  );
}
